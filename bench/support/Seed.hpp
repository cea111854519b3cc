#pragma once
// Private folders for the benchmarked programs, and a store in them as a
// returning user leaves it: onboarding done, the tracking question
// answered, one entry stored. Run before anything reads the folders.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchFolder.hpp"
#include "managers/CoreDataManager.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "platform/data/Paths.hpp"

namespace benchsupport {

inline void useScratchFolders() {
  for (auto [variable, sub] : {std::pair{"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"},
                               {"XDG_STATE_HOME", "state"}, {"XDG_CONFIG_HOME", "config"}}) {
    std::filesystem::create_directories(scratchFolder() / sub);
    setenv(variable, (scratchFolder() / sub).c_str(), 1);
  }
}

inline void seedReturningUser(const std::string& entryTitle, const std::string& entryUrl) {
  UserDefaultsManager::shared().userDefaults.setBool("isOndord", true);
  const auto state = data::Paths::stateDirectory();
  data::Paths::ensurePrivateDirectory(state);
  std::ofstream(state / "tracking-authorization", std::ios::trunc) << "denied";
  CoreDataManager::shared().add(AppModel{std::nullopt, "Telegram", entryTitle, "Telegram", entryUrl});
}

}  // namespace benchsupport
