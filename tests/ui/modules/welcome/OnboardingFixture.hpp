#pragma once
// A launch as the scene starts it: a splash screen at the root of a
// navigation stack, fed by a ConfigManager that asks a loopback server, over
// the standard user defaults (in this process's fresh data folder), which
// the guide writes to. Each launch starts as a first run.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "managers/ConfigManager.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/splash/SplashViewController.hpp"
#include "platform/data/UserDefaults.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/PagingStrip.hpp"
#include "support/core/TestEnvironment.hpp"
#include "support/display/Drivers.hpp"
#include "support/core/ConfigServer.hpp"

namespace onboarding {

class Launch {
 public:
  explicit Launch(const std::string& document, ui::Size size = ui::Window::kDefaultSize,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10))
      : defaults_(data::UserDefaults::standard()), storage_(UserDefaultsManager::shared()) {
    defaults_.removeObject("isOndord");
    server_.respond(document);
    config_ = std::make_unique<services::RemoteConfig>(server_.url());
    manager_ = ConfigManager::create(*config_, timeout);
    size_ = size;
  }

  configtest::ConfigServer& server() { return server_; }
  data::UserDefaults& defaults() { return defaults_; }
  UserDefaultsManager& storage() { return storage_; }

  // Builds the splash screen and shows the window: the fetch starts at load.
  void start() {
    splash_ = std::make_shared<SplashViewController>(*manager_, storage_);
    nav_ = ui::NavigationController::create(splash_);
    window_ = testsupport::makeShownWindow(nav_, size_);
  }

  ui::Window& window() { return *window_; }
  const std::shared_ptr<ui::NavigationController>& nav() { return nav_; }
  const std::shared_ptr<SplashViewController>& splash() { return splash_; }

 private:
  configtest::ConfigServer server_;
  data::UserDefaults& defaults_;
  UserDefaultsManager& storage_;
  std::unique_ptr<services::RemoteConfig> config_;
  std::shared_ptr<ConfigManager> manager_;
  ui::Size size_;
  std::shared_ptr<SplashViewController> splash_;
  std::shared_ptr<ui::NavigationController> nav_;
  std::unique_ptr<ui::Window> window_;
};

// Where a point of `view` lands in `root`'s coordinates, transforms included.
inline double xIn(const ui::View& view, double localX, const ui::View& root) {
  graphene_point_t in = GRAPHENE_POINT_INIT(static_cast<float>(localX), 0.f), out;
  if (!gtk_widget_compute_point(const_cast<GtkWidget*>(view.widget().gobj()), root.widget().gobj(), &in, &out))
    return -1e9;
  return out.x;
}

// Whether the view is drawn mirrored on screen: its right edge lands left
// of its left edge.
inline bool drawnMirrored(const ui::View& view, const ui::View& root) {
  return xIn(view, view.width(), root) < xIn(view, 0, root);
}

// Waits until the strip rests with exactly this page in view.
inline bool restsOn(ui::PagingStrip& strip, int page) {
  return testsupport::spinUntil(
      [&] { return !strip.isScrolling() && strip.visiblePageIndices() == std::vector<int>{page}; },
      std::chrono::seconds(5));
}

struct Frame {
  double x = 0, y = 0, width = 0, height = 0;
  double bottom() const { return y + height; }
  double right() const { return x + width; }
};

inline Frame frameIn(const ui::View& view, const ui::View& root) {
  auto origin = view.originIn(root);
  if (!origin) return {-1, -1, 0, 0};
  return {origin->first, origin->second, view.width(), view.height()};
}

}  // namespace onboarding
