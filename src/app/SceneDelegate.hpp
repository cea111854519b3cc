#pragma once
#include <memory>
#include <string>

namespace ui {
class Window;
}
class UserDefaultsManager;

// Puts the one window on screen with a navigation stack rooted at the splash
// screen, always in the light appearance.
class SceneDelegate {
 public:
  SceneDelegate();
  ~SceneDelegate();

  void willConnect(const std::string& configurationName);

  std::unique_ptr<ui::Window> window;
  UserDefaultsManager& userDefaults;
};
