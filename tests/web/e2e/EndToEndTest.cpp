// A new user's life with the real start-up: onboarding to a PIN, two
// accounts of one service logged in as different users, closed and opened
// again, a restart, the PIN asked and then switched off in settings - and
// the two users never mix. Each launch is a child process on the same data
// folders, talking to this process's loopback servers.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/AppDelegate.hpp"
#include "app/SceneDelegate.hpp"
#include "custom_elements/BackView.hpp"
#include "managers/CoreDataManager.hpp"
#include "modules/guide/GuideViewController.hpp"
#include "modules/WebScreens.hpp"
#include "modules/main/MainViewController.hpp"
#include "modules/pin/PinViewController.hpp"
#include "modules/settings/SettingsViewController.hpp"
#include "modules/settings/views/SettingsCollectionViewCell.hpp"
#include "modules/web_screen/WebScreen.hpp"
#include "modules/welcome/FirstWelcomeViewController.hpp"
#include "modules/welcome/SecondWelcomeViewController.hpp"
#include "platform/data/UserDefaults.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/services/TrackingPromptViewController.hpp"
#include "platform/services/core/Bundle.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/web/WebView.hpp"
#include "support/core/ConfigServer.hpp"
#include "support/core/ConfigAddress.hpp"
#include "support/core/TestEnvironment.hpp"
#include "support/display/Drivers.hpp"
#include "web/support/AccountSite.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

constexpr const char* kPhase = "BRINDLECOVE_E2E_PHASE";
constexpr const char* kSite = "BRINDLECOVE_E2E_SITE";
constexpr const char* kConfig = "BRINDLECOVE_E2E_CONFIG";
const char* const kXdg[] = {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"};
const std::string kPin = "2580";

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// One launch of the product, as main() makes it.
class Launch {
 public:
  Launch() {
    EXPECT_TRUE(AppDelegate::shared().didFinishLaunching());
    scene.willConnect(AppDelegate::shared().configurationForConnectingScene());
  }

  ui::Window& window() { return *scene.window; }

  // Waits for a screen of type T on top, answering the tracking prompt on the way.
  template <class T>
  std::shared_ptr<T> waitFor(std::chrono::milliseconds timeout = 15s) {
    std::shared_ptr<T> found;
    spinUntil([&] {
      if (answerTrackingPrompt()) return false;
      found = std::dynamic_pointer_cast<T>(window().topViewController());
      return found && found->isBeingShown();
    }, timeout);
    settle(std::chrono::milliseconds(300));
    return found;
  }

  // The tracking prompt comes up about a second after launch, over whatever shows.
  bool answerTrackingPrompt() {
    auto prompt = std::dynamic_pointer_cast<services::TrackingPromptViewController>(window().topViewController());
    if (!prompt) return false;
    if (prompt->denyButton->isShownOnScreen()) prompt->denyButton->tap();
    return true;
  }

  // Taps the button once it can be tapped (a pushed screen slides in first).
  bool tapWhenShown(const std::shared_ptr<ui::View>& root, const std::string& title) {
    return spinUntil([&] { return !answerTrackingPrompt() && tapButton(root, title); }, 10s);
  }

  void shot(const std::string& name) { EXPECT_FALSE(snapshot(window(), "e2e-" + name).empty()) << name; }

  SceneDelegate scene;
};

// Types the four digits box by box, as a person on the number pad would.
void typePin(PinViewController& pin, const std::string& code) {
  const std::shared_ptr<CustomTextFields> boxes[] = {pin.passInput1, pin.passInput2, pin.passInput3, pin.passInput4};
  for (std::size_t i = 0; i < 4; ++i) {
    spinUntil([&] { return boxes[i]->isShownOnScreen(); }, 5s);
    boxes[i]->typeText(code.substr(i, 1));
    spinFor(50ms);
  }
}

std::string evaluateText(web::WebView& view, const std::string& script) {
  std::optional<web::ScriptResult> result;
  view.evaluateJavaScript(script, [&](web::ScriptResult r) { result = std::move(r); });
  if (!spinUntil([&] { return result.has_value(); }, 10s)) return "<no answer>";
  return result->value.is_string() ? result->value.get<std::string>() : "<not shown>";
}

bool waitForPage(web::WebView& view, const std::string& url) {
  return spinUntil([&] { return view.url() == url && !view.isLoading(); }, 20s);
}

// Opens grid item `item` from the main screen and returns its web screen, loaded.
std::shared_ptr<WebScreen> openEntry(Launch& launch, MainViewController& main, int item, const std::string& site) {
  EXPECT_TRUE(main.collectionView->tapItem(item));
  auto screen = launch.waitFor<WebScreen>();
  if (!screen) return nullptr;
  EXPECT_TRUE(waitForPage(*screen->webView, site + "/home"));
  return screen;
}

void closeEntry(Launch& launch, const std::shared_ptr<WebScreen>& screen) {
  ASSERT_TRUE(screen->crossButton->tap());
  ASSERT_TRUE(spinUntil([&] { return !screen->isBeingShown(); }, 20s));
  ASSERT_NE(launch.waitFor<MainViewController>(), nullptr);
}

std::string shownUser(WebScreen& screen) {
  return evaluateText(*screen.webView, "document.getElementById('user').textContent");
}

// Opens both entries in turn and checks who each one shows.
void expectUsers(Launch& launch, MainViewController& main, const std::string& site, const std::string& step) {
  const char* users[] = {"alice", "bob"};
  for (int item = 0; item < 2; ++item) {
    SCOPED_TRACE(step + " entry " + std::to_string(item));
    auto screen = openEntry(launch, main, item, site);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(shownUser(*screen), users[item]);
    launch.shot(step + "-" + users[item]);
    closeEntry(launch, screen);
  }
}

// The child side: not run on its own (disabled), only by the parent below.
TEST(EndToEndChild, DISABLED_Phase) {
  const std::string site = env(kSite);
  Launch launch;
  const auto phase = env(kPhase);

  if (phase == "first") {
    // Onboarding: the two welcome screens, the guide, then a new PIN.
    auto first = launch.waitFor<FirstWelcomeViewController>();
    ASSERT_NE(first, nullptr);
    launch.shot("1-welcome");
    ASSERT_TRUE(launch.tapWhenShown(first->view(), "Continue"));
    auto second = launch.waitFor<SecondWelcomeViewController>();
    ASSERT_NE(second, nullptr);
    launch.shot("2-welcome-second");
    ASSERT_TRUE(launch.tapWhenShown(second->view(), "Continue"));
    auto guide = launch.waitFor<GuideViewController>();
    ASSERT_NE(guide, nullptr);
    launch.shot("3-guide");
    ASSERT_TRUE(launch.tapWhenShown(guide->view(), "Continue"));
    auto pin = launch.waitFor<PinViewController>();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->state, PinViewController::State::enterNewPasswor);
    launch.shot("4-set-pin");
    typePin(*pin, kPin);
    ASSERT_TRUE(spinUntil([&] { return pin->state == PinViewController::State::conformPassword; }, 5s));
    typePin(*pin, kPin);
    auto main = launch.waitFor<MainViewController>();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(data::UserDefaults::standard().boolForKey("hasPassword"));
    EXPECT_TRUE(data::UserDefaults::standard().boolForKey("isOndord"));

    // Two entries of one service, stored as the title sheet stores them,
    // with the loopback page in place of the real host.
    for (const char* title : {"Alice", "Bob"}) {
      AppModel model;
      model.image = "FaceBook";
      model.title = title;
      model.groupName = "FaceBook";
      model.url = site + "/home";
      CoreDataManager::shared().add(model);
    }
    // The main screen reads them when it comes back into view.
    ASSERT_TRUE(main->settingsButton->tap());
    auto settings = launch.waitFor<SettingsViewController>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->backView->performTap());
    main = launch.waitFor<MainViewController>();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(spinUntil([&] { return main->collectionView->numberOfItems() == 2; }, 5s));
    launch.shot("5-two-entries");

    const char* users[] = {"alice", "bob"};
    for (int item = 0; item < 2; ++item) {
      SCOPED_TRACE(users[item]);
      auto screen = openEntry(launch, *main, item, site);
      ASSERT_NE(screen, nullptr);
      EXPECT_EQ(shownUser(*screen), "") << "a new entry starts logged out";
      screen->webView->load({site + "/login"});
      ASSERT_TRUE(waitForPage(*screen->webView, site + "/login"));
      evaluateText(*screen->webView, std::string("document.forms[0].user.value = '") + users[item] +
                                         "'; document.forms[0].submit(); 'sent'");
      ASSERT_TRUE(waitForPage(*screen->webView, site + "/home"));
      EXPECT_EQ(shownUser(*screen), users[item]);
      launch.shot(std::string("6-logged-in-") + users[item]);
      closeEntry(launch, screen);
    }
    expectUsers(launch, *main, site, "7-reopened");
  } else if (phase == "second") {
    // The restart: straight to the main screen, which asks for the PIN.
    auto pin = launch.waitFor<PinViewController>(20s);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->state, PinViewController::State::hasPassword);
    EXPECT_FALSE(pin->closeButton->isEnabled());
    launch.shot("8-unlock");
    typePin(*pin, kPin);
    auto main = launch.waitFor<MainViewController>();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(spinUntil([&] { return main->collectionView->numberOfItems() == 2; }, 5s));
    launch.shot("9-unlocked");
    expectUsers(launch, *main, site, "10-after-restart");

    // Settings: the PIN switch off, confirmed with the PIN.
    ASSERT_TRUE(main->settingsButton->tap());
    auto settings = launch.waitFor<SettingsViewController>();
    ASSERT_NE(settings, nullptr);
    auto row = std::dynamic_pointer_cast<SettingsCollectionViewCell>(settings->collectionView->cellForItem({0, 0}));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->switchButton->isOn());
    launch.shot("11-settings");
    ASSERT_TRUE(row->switchButton->toggle());
    auto reset = launch.waitFor<PinViewController>();
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->state, PinViewController::State::confirmToReset);
    typePin(*reset, kPin);
    ASSERT_TRUE(spinUntil([&] { return !data::UserDefaults::standard().boolForKey("hasPassword"); }, 5s));
    ASSERT_EQ(launch.waitFor<SettingsViewController>(), settings);
    launch.shot("12-pin-off");
    ASSERT_TRUE(settings->backView->performTap());
    main = launch.waitFor<MainViewController>();
    ASSERT_NE(main, nullptr);
    expectUsers(launch, *main, site, "13-pin-off");
  } else {
    FAIL() << "unknown phase " << phase;
  }
}

class EndToEnd : public ::testing::Test {
 protected:
  int runPhase(const std::string& phase) {
    g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
    g_subprocess_launcher_setenv(launcher, kPhase, phase.c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher, kSite, site.origin().c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher, kConfig, config.url().c_str(), TRUE);
    for (const char* name : kXdg)
      g_subprocess_launcher_setenv(launcher, (std::string("PARENT_") + name).c_str(), env(name).c_str(), TRUE);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    g_autoptr(GError) error = nullptr;
    g_autoptr(GSubprocess) child =
        g_subprocess_launcher_spawn(launcher, &error, self.c_str(), "--gtest_filter=EndToEndChild.DISABLED_Phase",
                                    "--gtest_also_run_disabled_tests", nullptr);
    if (!child) {
      ADD_FAILURE() << error->message;
      return -1;
    }
    // The child talks to our servers, so keep serving while it runs.
    bool done = false;
    g_subprocess_wait_async(
        child, nullptr, [](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; }, &done);
    EXPECT_TRUE(spinUntil([&] { return done; }, 120s)) << phase;
    if (!done) {
      g_subprocess_force_exit(child);
      spinUntil([&] { return done; }, 5s);
      return -1;
    }
    return g_subprocess_get_if_exited(child) ? g_subprocess_get_exit_status(child) : -1;
  }

  webtest::LoopbackServer site;
  configtest::ConfigServer config;
};

TEST_F(EndToEnd, OnboardingTwoAccountsRestartUnlockAndPinOff) {
  webtest::serveAccountSite(site);
  config.respond(R"({"newOnboardingEnabled": false, "showRareUsAlert": false})");
  ASSERT_EQ(runPhase("first"), 0);
  ASSERT_EQ(runPhase("second"), 0);
}

}  // namespace

// Like the product's main: the deployment's values are in place before the
// launch reads them. A child goes back onto its parent's folders first.
int main(int argc, char** argv) {
  if (env(kPhase).empty()) {
    testsupport::resetXdgFolders();
  } else {
    for (const char* name : kXdg) setenv(name, env((std::string("PARENT_") + name).c_str()).c_str(), 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  dispatch::MainQueue::bindToCurrentThread();
  WebScreens::use(*brindlecove_web_screens());
  if (!env(kConfig).empty()) testsupport::useRemoteConfigURL(env(kConfig));
  auto app = Gtk::Application::create("com.brindlecove.EndToEndTests", Gio::Application::Flags::NON_UNIQUE);
  app->register_application();
  app->hold();
  const int result = RUN_ALL_TESTS();
  app->release();
  return result;
}
