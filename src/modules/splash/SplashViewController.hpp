#pragma once
#include <memory>

#include "platform/ui/ViewController.hpp"

namespace ui {
class ImageView;
}
class ConfigManager;
class UserDefaultsManager;

// The first screen of every launch: the logo on white while the remote
// configuration is fetched, then one push to the screen the user belongs on.
class SplashViewController : public ui::ViewController {
 public:
  SplashViewController(ConfigManager& configManager, UserDefaultsManager& storage);

  void viewDidLoad() override;

  const std::shared_ptr<ui::ImageView> logoView;
  ConfigManager& configManager;
  UserDefaultsManager& storage;

 private:
  void route();
  bool routed_ = false;
  bool drawn_ = false;
};
