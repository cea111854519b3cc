/*
 * Builds the scripts, the desktop user agent and the saved-state keys that the web session screen
 * works from, as static members that need no view. The clear, capture and agent texts are built
 * once in function-local statics and handed out by reference. The refill script is made fresh from
 * a saved dictionary each time. The three keys all come from the entry's id through the defaults
 * manager.
 */
#include "modules/web_screen/WebScreenRules.hpp"

#include <array>
#include <iostream>

#include "platform/data/LocalStorageCodec.hpp"

#include "managers/UserDefaultsManager.hpp"

const std::string& WebScreenRules::clearScript() {
  static const std::string script = "window.localStorage.clear();";
  return script;
}

const std::string& WebScreenRules::captureScript() {
  // Walks the keys from last to first, so the pairs come out in the reverse order of Object.keys;
  // each pair is a two-item array.
  static const std::string script =
      "function allStorage() {\n"
      "\n"
      "  var archive = [], // Notice change here\n"
      "    keys = Object.keys(localStorage),\n"
      "    i = keys.length;\n"
      "\n"
      "  while ( i-- ) {\n"
      "    archive.push([ keys[i], localStorage.getItem( keys[i] ) ]);\n"
      "  }\n"
      "\n"
      "  return archive;\n"
      "}\n"
      "allStorage();";
  return script;
}

// The entries go into the script as a literal from the codec, and each setItem has its own try, so
// one item that throws leaves the others written.
std::optional<std::string> WebScreenRules::refillScript(const nlohmann::json& dictionary) {
  auto saved = data::LocalStorageCodec::fromDictionary(dictionary);
  if (!saved.storage) {
    std::cerr << "The saved local storage could not be read (" << saved.error << "); nothing is restored."
              << std::endl;
    return std::nullopt;
  }
  // Item by item: assigning to the storage object would stop at a key such
  // as "length" (a read-only property) and drop the keys after it, and an
  // object literal would take "__proto__" for its prototype.
  return "(function (entries) {\n"
         "  for (var i = 0; i < entries.length; i++) {\n"
         "    try { window.localStorage.setItem(entries[i][0], entries[i][1]); } catch (e) {}\n"
         "  }\n"
         "})(" +
         data::LocalStorageCodec::toScriptLiteral(*saved.storage) + ");";
}

const std::string& WebScreenRules::desktopUserAgent() {
  static const std::string agent =
      "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/63.0.3239.84 Safari/537.36";
  return agent;
}

bool WebScreenRules::isDesktopService(const std::optional<std::string>& groupName) {
  // Exact, case-sensitive match against three names: an absent group name, or "whatsapp" in lower
  // case, gets the default agent.
  static const std::array<std::string, 3> services = {"WhatsApp", "Zalo", "Messenger"};
  if (!groupName) return false;
  for (const auto& service : services)
    if (*groupName == service) return true;
  return false;
}

// With no id, each key is built from the empty text, so every entry without an id shares the same
// three keys.
std::string WebScreenRules::cookiesKey(const AppModel& model) {
  return UserDefaultsManager::cookiesKey(model.id.value_or(""));
}

std::string WebScreenRules::localStorageKey(const AppModel& model) {
  return UserDefaultsManager::localStorageKey(model.id.value_or(""));
}

std::string WebScreenRules::localOriginKey(const AppModel& model) {
  return UserDefaultsManager::localOriginKey(model.id.value_or(""));
}
