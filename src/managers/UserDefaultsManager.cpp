#include "managers/UserDefaultsManager.hpp"

#include "platform/data/CookieArchive.hpp"

UserDefaultsManager& UserDefaultsManager::shared() {
  static UserDefaultsManager* manager = new UserDefaultsManager(data::UserDefaults::standard());
  return *manager;
}

void UserDefaultsManager::saveCookies(const std::vector<web::HTTPCookie>& cookies, const std::string& key) {
  if (auto archive = data::CookieArchive::encode(cookies)) userDefaults.setData(key, *archive);
  else userDefaults.removeObject(key);
}

std::vector<web::HTTPCookie> UserDefaultsManager::loadCookies(const std::string& key) {
  auto archive = userDefaults.dataForKey(key);
  if (!archive) return {};
  return data::CookieArchive::decode(*archive);
}
