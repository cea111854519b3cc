#include <gtest/gtest.h>
#include <gtkmm.h>

#include "app/AppDelegate.hpp"
#include "app/SceneDelegate.hpp"
#include "modules/splash/SplashViewController.hpp"
#include "platform/services/TrackingAuthorization.hpp"
#include "platform/services/TrackingPromptViewController.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/services/core/Bundle.hpp"
#include "support/core/ConfigAddress.hpp"
#include "support/core/ConfigServer.hpp"
#include "support/core/TestEnvironment.hpp"
#include "support/display/Drivers.hpp"

#include <nlohmann/json.hpp>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// The remote configuration answers late, so the splash screen stays up
// while the test looks at it.
configtest::ConfigServer* gSlowServer = nullptr;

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
  // A renderer slow to draw its first frame may show it with the prompt,
  // which comes about a second after launch, already over it.
  const auto top = scene.window->topViewController();
  EXPECT_TRUE(top == splash || std::dynamic_pointer_cast<services::TrackingPromptViewController>(top));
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
  EXPECT_EQ(nav->viewControllers().size(), 1u) << "routing must wait for the configuration";
  EXPECT_EQ(gSlowServer->answered(), 0);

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

// Its own main: the deployment's remote-configuration address must point at
// the slow server before the launch sequence reads it.
int main(int argc, char** argv) {
  testsupport::resetXdgFolders();
  ::testing::InitGoogleTest(&argc, argv);
  dispatch::MainQueue::bindToCurrentThread();
  configtest::ConfigServer server;
  server.respond(R"({"newOnboardingEnabled": true})");
  server.answerAfter(std::chrono::seconds(4));
  gSlowServer = &server;
  testsupport::useRemoteConfigURL(server.url());
  auto app = Gtk::Application::create("com.brindlecove.StartupTests", Gio::Application::Flags::NON_UNIQUE);
  app->register_application();
  app->hold();
  int result = RUN_ALL_TESTS();
  app->release();
  return result;
}
