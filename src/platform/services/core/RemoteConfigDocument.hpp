#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace services {

// The document the configuration server sends: a flat JSON object of key to
// boolean. Anything else is refused as a whole, so a half-understood document
// never switches the app's behaviour.
class RemoteConfigDocument {
 public:
  using Values = std::map<std::string, bool>;

  struct Parsed {
    std::optional<Values> values;  // absent when the document was refused
    std::string error;             // why it was refused
  };

  static Parsed parse(std::string_view text);
};

}  // namespace services
