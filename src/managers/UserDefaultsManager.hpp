#pragma once
#include <optional>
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

  // Whether a PIN lock is set: "hasPassword" on with a readable verifier in
  // "passWord". A lock whose verifier is missing or damaged could never be
  // opened and would only keep the user from the entries (the PIN guards the
  // screen, not the files), so it counts as no lock: the flag is cleared,
  // with one line on standard error, and a new PIN can be set.
  bool hasPassword();

  // Stores the list under `key`; if it cannot be archived the key is removed.
  // Returns whether the list reached the store.
  bool saveCookies(const std::vector<web::HTTPCookie>& cookies, const std::string& key);
  // One visit's captured session in one write: the cookies under `cookiesKey`
  // and, when given, the local storage (a dictionary) with the origin it came
  // from. A process killed meanwhile leaves the previous session whole; never
  // the cookies of one visit beside the local storage of another.
  struct Session {
    std::optional<std::vector<web::HTTPCookie>> cookies;
    std::optional<nlohmann::json> localStorage;
    std::string localOrigin;
  };
  // Returns whether all of it reached the store (if not, none of it did).
  bool saveSession(const Session& session, const std::string& cookiesKey, const std::string& localStorageKey,
                   const std::string& localOriginKey);

  // The list stored under `key`; empty when there is none or it is unreadable.
  std::vector<web::HTTPCookie> loadCookies(const std::string& key);

  // Where an entry's captured session lives: its cookies, its local storage
  // and the origin that storage came from.
  static std::string cookiesKey(const std::string& id) { return id; }
  static std::string localStorageKey(const std::string& id) { return id + "local"; }
  static std::string localOriginKey(const std::string& id) { return id + "localOrigin"; }
  // Forgets an entry's captured session (its cookies hold live logins).
  // Returns whether every key is gone.
  bool removeSession(const std::string& id);
};
