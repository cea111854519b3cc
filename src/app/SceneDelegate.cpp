/*
 * Builds the scene's window: a navigation stack rooted at a splash controller, given the shared
 * config and the user defaults, forced to the light appearance and shown.
 */
#include "app/SceneDelegate.hpp"

#include "managers/ConfigManager.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/splash/SplashViewController.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"

SceneDelegate::SceneDelegate() : userDefaults(UserDefaultsManager::shared()) {}

SceneDelegate::~SceneDelegate() = default;

void SceneDelegate::willConnect(const std::string& configurationName) {
  // Any other configuration name leaves the window unset.
  if (configurationName != "Default Configuration") return;
  auto newWindow = std::make_unique<ui::Window>();
  auto splash = std::make_shared<SplashViewController>(ConfigManager::shared(), userDefaults);
  newWindow->setRootViewController(ui::NavigationController::create(splash));
  newWindow->overrideLightAppearance();
  newWindow->makeKeyAndVisible();
  // Assigned last, replacing and destroying any earlier window.
  window = std::move(newWindow);
}
