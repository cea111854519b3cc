#pragma once
#include <string>
#include <vector>

#include "platform/data/UserDefaults.hpp"
#include "platform/web/HTTPCookie.hpp"

// The screens' way to the user defaults. Fixed keys ("isOndord",
// "hasPassword", "passWord", "isRateUs") are read and written directly on
// `userDefaults`; an entry's cookies go through saveCookies/loadCookies.
class UserDefaultsManager {
 public:
  static UserDefaultsManager& shared();

  // For tests: a manager over defaults of their own.
  explicit UserDefaultsManager(data::UserDefaults& defaults) : userDefaults(defaults) {}

  data::UserDefaults& userDefaults;

  // Stores the list under `key`; if it cannot be archived the key is removed.
  void saveCookies(const std::vector<web::HTTPCookie>& cookies, const std::string& key);
  // The list stored under `key`; empty when there is none or it is unreadable.
  std::vector<web::HTTPCookie> loadCookies(const std::string& key);
};
