/*
 * Parses with exceptions off, so malformed JSON comes back as a discarded value and becomes an
 * error string rather than a throw. A single non-boolean value refuses the whole document.
 */
#include "platform/services/core/RemoteConfigDocument.hpp"

#include <nlohmann/json.hpp>

namespace services {

RemoteConfigDocument::Parsed RemoteConfigDocument::parse(std::string_view text) {
  nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return {std::nullopt, "the document is not JSON"};
  if (!document.is_object()) return {std::nullopt, "the document is not a JSON object"};
  Values values;
  for (const auto& [key, value] : document.items()) {
    if (!value.is_boolean()) return {std::nullopt, "the value of \"" + key + "\" is not a boolean"};
    values[key] = value.get<bool>();
  }
  return {std::move(values), {}};
}

}  // namespace services
