#pragma once
#include <string>

// What one settings row shows.
struct SettingsModel {
  std::string image;  // icon name
  std::string title;  // already localised
  bool hasSwitch = false;
};
