#pragma once
#include <string>

namespace web {

// The origin of an address as a page sees it in location.origin
// ("http://127.0.0.1:8080"; default ports left out). Empty for an address
// without one (about:blank, data:, garbage).
class SecurityOrigin {
 public:
  static std::string ofURL(const std::string& url);
};

}  // namespace web
