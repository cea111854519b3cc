#include <gtest/gtest.h>
#include <gtkmm.h>

#include "app/AppDelegate.hpp"
#include "app/SceneDelegate.hpp"
#include "modules/splash/SplashViewController.hpp"
#include "platform/services/TrackingAuthorization.hpp"
#include "platform/services/TrackingPromptViewController.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

TEST(Startup, SplashFirstThenTheTrackingPromptAboutASecondLater) {
  // The desktop asks for dark; the product stays light.
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;

  const auto launched = std::chrono::steady_clock::now();
  ASSERT_TRUE(AppDelegate::shared().didFinishLaunching());
  SceneDelegate scene;
  scene.willConnect(AppDelegate::shared().configurationForConnectingScene());
  ASSERT_NE(scene.window, nullptr);
  EXPECT_FALSE(Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme().get_value());

  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(scene.window->rootViewController());
  ASSERT_NE(nav, nullptr);
  auto splash = std::dynamic_pointer_cast<SplashViewController>(nav->viewControllers().front());
  ASSERT_NE(splash, nullptr);
  ASSERT_TRUE(spinUntil([&] { return splash->logoView->isShownOnScreen() && splash->logoView->width() > 0; }));
  EXPECT_EQ(scene.window->topViewController(), splash);
  EXPECT_DOUBLE_EQ(splash->logoView->width(), 120);
  EXPECT_DOUBLE_EQ(splash->logoView->height(), 120);
  auto origin = splash->logoView->originIn(*splash->view());
  ASSERT_TRUE(origin);
  EXPECT_DOUBLE_EQ(origin->first + 60, splash->view()->width() / 2);
  EXPECT_DOUBLE_EQ(origin->second + 60, splash->view()->height() / 2);
  EXPECT_FALSE(snapshot(*scene.window, "startup-splash").empty());

  auto prompt = waitForTop<services::TrackingPromptViewController>(*scene.window, 3s);
  ASSERT_NE(prompt, nullptr) << "no tracking prompt";
  const auto after = std::chrono::steady_clock::now() - launched;
  EXPECT_GE(after, 900ms);
  ASSERT_TRUE(spinUntil([&] { return prompt->allowButton->isShownOnScreen(); }));
  EXPECT_FALSE(snapshot(*scene.window, "startup-tracking-prompt").empty());

  // The answer is kept by the layer; the product's screens stay as they were.
  ASSERT_TRUE(prompt->denyButton->tap());
  ASSERT_TRUE(spinUntil([&] { return scene.window->topViewController() == splash; }, 3s));
  EXPECT_EQ(services::TrackingAuthorization::status(), services::TrackingAuthorization::Status::Denied);
  EXPECT_EQ(nav->viewControllers().size(), 1u);

  // Asked again, the known answer comes back without a prompt.
  std::optional<services::TrackingAuthorization::Status> second;
  services::TrackingAuthorization::requestAuthorization([&](auto status) { second = status; });
  ASSERT_TRUE(spinUntil([&] { return second.has_value(); }));
  EXPECT_EQ(*second, services::TrackingAuthorization::Status::Denied);
  EXPECT_EQ(scene.window->topViewController(), splash);
}

TEST(Startup, ASceneOfAnotherConfigurationGetsNoWindow) {
  SceneDelegate scene;
  scene.willConnect("Another Configuration");
  EXPECT_EQ(scene.window, nullptr);
}

}  // namespace
