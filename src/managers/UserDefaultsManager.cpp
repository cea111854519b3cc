/*
 * Wraps the user defaults for cookie lists, whole visit sessions and the PIN flag. Cookies are
 * archived to data before they are stored. A session is gathered into one change set and applied
 * in a single write, and removal goes over the entry's three keys one by one. hasPassword also
 * switches off a flag whose verifier is missing or unreadable.
 */
#include "managers/UserDefaultsManager.hpp"

#include <cstdio>

#include "platform/data/CookieArchive.hpp"
#include "platform/data/SecretVerifier.hpp"

UserDefaultsManager& UserDefaultsManager::shared() {
  static UserDefaultsManager* manager = new UserDefaultsManager(data::UserDefaults::standard());
  return *manager;
}

bool UserDefaultsManager::saveCookies(const std::vector<web::HTTPCookie>& cookies, const std::string& key) {
  if (auto archive = data::CookieArchive::encode(cookies)) return userDefaults.setData(key, *archive);
  // An older archive is dropped, so a later load finds nothing rather than a previous list.
  userDefaults.removeObject(key);
  return false;
}

bool UserDefaultsManager::saveSession(const Session& session, const std::string& cookiesKey,
                                      const std::string& localStorageKey, const std::string& localOriginKey) {
  data::UserDefaults::Changes changes;
  // Without cookies in the session, the stored cookies are left as they are.
  if (session.cookies) {
    if (auto archive = data::CookieArchive::encode(*session.cookies))
      changes.setData(cookiesKey, *archive);
    else
      changes.removeObject(cookiesKey);
  }
  if (session.localStorage) {
    changes.setDictionary(localStorageKey, *session.localStorage);
    changes.setString(localOriginKey, session.localOrigin);
  }
  return userDefaults.apply(changes);
}

bool UserDefaultsManager::removeSession(const std::string& id) {
  bool removed = true;
  // removeObject comes first in the &&, so every key is tried even after an earlier one fails.
  for (const auto& key : {cookiesKey(id), localStorageKey(id), localOriginKey(id)})
    removed = userDefaults.removeObject(key) && removed;
  return removed;
}

std::vector<web::HTTPCookie> UserDefaultsManager::loadCookies(const std::string& key) {
  auto archive = userDefaults.dataForKey(key);
  if (!archive) return {};
  return data::CookieArchive::decode(*archive);
}

bool UserDefaultsManager::hasPassword() {
  if (!userDefaults.boolForKey("hasPassword")) return false;
  const auto verifier = userDefaults.stringForKey("passWord");
  if (verifier && data::SecretVerifier::isVerifier(*verifier)) return true;
  const bool cleared = userDefaults.setBool("hasPassword", false);
  std::fprintf(stderr, cleared ? "The stored PIN is missing or unreadable; the PIN lock is switched off.\n"
                               : "The stored PIN is missing or unreadable; the PIN lock is not used.\n");
  return false;
}
