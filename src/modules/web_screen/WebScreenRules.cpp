#include "modules/web_screen/WebScreenRules.hpp"

#include <array>

#include "managers/UserDefaultsManager.hpp"

const std::string& WebScreenRules::clearScript() {
  static const std::string script = "window.localStorage.clear();";
  return script;
}

const std::string& WebScreenRules::captureScript() {
  static const std::string script =
      "function allStorage() {\n"
      "\n"
      "  var archive = {}, // Notice change here\n"
      "    keys = Object.keys(localStorage),\n"
      "    i = keys.length;\n"
      "\n"
      "  while ( i-- ) {\n"
      "    archive[ keys[i] ] = localStorage.getItem( keys[i] );\n"
      "  }\n"
      "\n"
      "  return archive;\n"
      "}\n"
      "allStorage();";
  return script;
}

std::optional<std::string> WebScreenRules::refillScript(const nlohmann::json& dictionary) {
  if (!dictionary.is_object()) return std::nullopt;
  try {
    // ASCII-only JSON: line and paragraph separators and every other
    // non-ASCII character arrive as escapes, so the text is plain JavaScript.
    const std::string json = dictionary.dump(-1, ' ', /*ensure_ascii=*/true);
    return "Object.assign(window.localStorage, " + json + ");";
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;  // e.g. text that is not UTF-8
  }
}

const std::string& WebScreenRules::desktopUserAgent() {
  static const std::string agent =
      "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/63.0.3239.84 Safari/537.36";
  return agent;
}

bool WebScreenRules::isDesktopService(const std::optional<std::string>& groupName) {
  static const std::array<std::string, 3> services = {"WhatsApp", "Zalo", "Messenger"};
  if (!groupName) return false;
  for (const auto& service : services)
    if (*groupName == service) return true;
  return false;
}

std::string WebScreenRules::cookiesKey(const AppModel& model) {
  return UserDefaultsManager::cookiesKey(model.id.value_or(""));
}

std::string WebScreenRules::localStorageKey(const AppModel& model) {
  return UserDefaultsManager::localStorageKey(model.id.value_or(""));
}

std::string WebScreenRules::localOriginKey(const AppModel& model) {
  return UserDefaultsManager::localOriginKey(model.id.value_or(""));
}
