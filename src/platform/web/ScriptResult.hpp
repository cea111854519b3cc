#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace web {

// What evaluating a script gave: its value as JSON-like data (a page object of
// texts becomes an object of strings; undefined and null become null), or
// the error that stopped it.
struct ScriptResult {
  nlohmann::json value;
  std::optional<std::string> error;
  // The value as the engine wrote it in JSON, also when `value` could not
  // hold it (a string with a lone surrogate, say).
  std::string json;
  // The page never answered: its process went away before it could.
  bool pageGone = false;

  bool succeeded() const { return !error.has_value(); }
  // An object whose every value is text, as local storage gives.
  bool isDictionaryOfTexts() const {
    if (!succeeded() || !value.is_object()) return false;
    for (const auto& item : value.items())
      if (!item.value().is_string()) return false;
    return true;
  }
};

}  // namespace web
