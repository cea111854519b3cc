#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "managers/AppModel.hpp"

// The web session screen's texts and decisions, apart from any view.
class WebScreenRules {
 public:
  // Empties the page's local storage at the start of a document.
  static const std::string& clearScript();
  // Reads every local-storage key of the document as a list of [key, value]
  // pairs: an object would lose a key named "__proto__" on its way out of
  // the page.
  static const std::string& captureScript();
  // Fills local storage with the saved dictionary, key by key; absent (and
  // said on the console) when the dictionary cannot be read, so nothing is
  // refilled.
  static std::optional<std::string> refillScript(const nlohmann::json& dictionary);

  // The agent sent for the services that only offer their desktop site.
  static const std::string& desktopUserAgent();
  static bool isDesktopService(const std::optional<std::string>& groupName);

  // Keys of an entry's saved state; an entry without an id uses the empty text.
  static std::string cookiesKey(const AppModel& model);
  static std::string localStorageKey(const AppModel& model);
  // The origin of the document the local storage was captured from, so that
  // it is written back only there.
  static std::string localOriginKey(const AppModel& model);
};
