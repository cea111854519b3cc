// One process per data folder, and no launch left without a window: a
// relaunch that arrives while the app is still saving a busy page at its
// end, a second launch on a folder in use, launches on two folders; each
// with a session bus of the case's own and without any bus. Launches are
// child processes (this program running the product's start-up, or the
// real binary) on fresh folders, talking to this process's loopback server.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/AppMain.hpp"
#include "managers/CoreDataManager.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/WebScreens.hpp"
#include "modules/web_screen/SessionSwapCoordinator.hpp"
#include "platform/data/Paths.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "support/core/MainLoop.hpp"
#include "support/core/TestEnvironment.hpp"
#include "support/display/ProcessWindows.hpp"
#include "web/support/AccountSite.hpp"
#include "web/support/ProductProcess.hpp"

using namespace std::chrono_literals;
using namespace webtest::product;
using testsupport::windowsShownBy;

namespace {

constexpr const char* kPhase = "BRINDLECOVE_INSTANCE_PHASE";
constexpr const char* kAfter = "BRINDLECOVE_INSTANCE_AFTER";
constexpr const char* kSite = "BRINDLECOVE_INSTANCE_SITE";
constexpr const char* kShownAgain = "CHILD: the main screen is shown again";

// ---- The child.

void drive() {
  const std::string site = env(kSite);
  const std::string phase = env(kPhase);
  if (phase == "busy") {
    auto screen = openEntry(0, site + "/home?entry=a");
    logInThroughForm(*screen, site, "alice");
    screen->webView->load({site + "/busy"});
    if (!showsPage(*screen->webView, site + "/busy")) fail("no busy page");
    testsupport::spinUntil([] { return SessionSwapCoordinator::shared().isIdle(); }, 10s);
    // A cookie only the end's capture can keep, then a script that never
    // yields: the capture runs into its time limits.
    if (pageText(*screen->webView,
                 "document.cookie = 'late=kept; path=/';"
                 "setTimeout(() => { const end = Date.now() + 30000; while (Date.now() < end) {} }, 0); 'busy'") !=
        "busy")
      fail("the page did not take the script");
    productWindow()->gtkWindow().close();
    if (env(kAfter) == "shown again") {
      // A person sees the main screen again, and closes the window.
      if (!waitForTop<MainViewController>(20s)) fail("no main screen after the relaunch");
      std::fprintf(stderr, "%s\n", kShownAgain);
      productWindow()->gtkWindow().close();
    }
  } else if (phase == "check") {
    auto a = openEntry(0, site + "/home?entry=a");
    if (shownUser(*a) != "alice") fail("A shows '" + shownUser(*a) + "' instead of alice");
    productWindow()->gtkWindow().close();
  } else {
    fail("unknown phase " + phase);
  }
}

int runChild(int argc, char** argv) {
  return runProduct(argc, argv, [] {
    if (env(kPhase) == "busy") addReturningUser(env(kSite));
  }, drive);
}

// ---- The parent.

using Vars = std::vector<std::pair<std::string, std::string>>;

// What a folder holds: every file's size, time of change and mode.
std::map<std::string, std::string> stateOf(const std::filesystem::path& folder) {
  std::map<std::string, std::string> state;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0) continue;
    std::ostringstream line;
    line << info.st_size << " " << info.st_mtim.tv_sec << "." << info.st_mtim.tv_nsec << " " << std::oct
         << (info.st_mode & 07777);
    state[entry.path().lexically_relative(folder).string()] = line.str();
  }
  return state;
}

void expectNoWarnings(const Exit& exit) {
  EXPECT_EQ(exit.output.find("-WARNING **"), std::string::npos) << exit.output;
  EXPECT_EQ(exit.output.find("-CRITICAL **"), std::string::npos) << exit.output;
}

void expectEndedWell(const Exit& exit) {
  EXPECT_TRUE(exit.exited && exit.status == 0)
      << "status " << exit.status << " signal " << exit.signal << "\n" << exit.output;
  expectNoWarnings(exit);
}

enum class Scenario { RelaunchWhileEnding, SecondLaunchOnOneFolder, TwoFolders };

struct Case {
  const char* name;
  bool bus;
  Scenario scenario;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class OneInstancePerFolderTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    testsupport::resetXdgFolders();
    webtest::serveAccountSite(server);
    server.on("/busy", [](const webtest::Request&) {
      return webtest::Response{200, "text/html; charset=utf-8", "<div id='user'></div>", {}};
    });
    if (GetParam().bus) {
      // A bus of the case's own: launches of other cases never meet these.
      bus = g_test_dbus_new(G_TEST_DBUS_NONE);
      g_test_dbus_up(bus);
      // The bus set-up takes the display away.
      setenv("DISPLAY", display.c_str(), 1);
    } else {
      // An address where no bus answers: GLib finds none and looks no further.
      noBus = {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (testsupport::testRoot() / "no-bus").string()}};
    }
  }

  void TearDown() override {
    if (!bus) return;
    g_test_dbus_down(bus);
    g_object_unref(bus);
    // And so does its end.
    setenv("DISPLAY", display.c_str(), 1);
  }

  Vars with(Vars vars) const {
    vars.insert(vars.end(), noBus.begin(), noBus.end());
    return vars;
  }

  Vars child(const std::string& phase, const std::string& after = "") const {
    return with({{kPhase, phase}, {kAfter, after}, {kSite, server.origin()}});
  }

  static std::string binary() { return env("BRINDLECOVE_BINARY"); }

  // The Cookie header of each first-page request of the entry, in order.
  std::vector<std::string> cookiesSentByTheEntry() const {
    std::vector<std::string> sent;
    for (const auto& request : server.requestsFor("/home"))
      if (request.query == "entry=a") sent.push_back(request.cookieHeader);
    return sent;
  }

  void relaunchWhileEnding();
  void secondLaunchOnOneFolder();
  void twoFolders();

  webtest::LoopbackServer server;
  const std::string display = env("DISPLAY");
  GTestDBus* bus = nullptr;
  Vars noBus;
};

void OneInstancePerFolderTest::relaunchWhileEnding() {
  // With a bus the ending process is asked to show itself; without one,
  // the relaunch waits for it to finish and then starts on its own.
  Launch ending({self()}, child("busy", GetParam().bus ? "shown again" : ""));
  ASSERT_TRUE(testsupport::spinUntil([&] { return windowsShownBy({ending.pid()}) == 1 || ending.done(); }, 60s));
  ASSERT_FALSE(ending.done()) << ending.finish().output;
  // The window goes when it is closed; the capture is under way from there.
  ASSERT_TRUE(testsupport::spinUntil([&] { return windowsShownBy({ending.pid()}) == 0; }, 60s));
  testsupport::spinFor(300ms);

  Launch relaunch({binary()}, with({}));
  const std::vector<std::string> both = {ending.pid(), relaunch.pid()};
  int most = 0;
  const bool shown = testsupport::spinUntil([&] {
    most = std::max(most, windowsShownBy(both));
    return most >= 1;
  }, 10s);
  EXPECT_TRUE(shown) << "no window within 10 s of the relaunch";
  // Never more than one window while the launches settle.
  Launch& goes = GetParam().bus ? relaunch : ending;
  Launch& stays = GetParam().bus ? ending : relaunch;
  testsupport::spinUntil([&] {
    most = std::max(most, windowsShownBy(both));
    return goes.done();
  }, 30s);
  expectEndedWell(goes.finish());
  if (GetParam().bus) {
    // The ending process showed the main screen, then was closed again.
    testsupport::spinUntil([&] {
      most = std::max(most, windowsShownBy(both));
      return stays.done();
    }, 30s);
  } else {
    EXPECT_EQ(windowsShownBy({relaunch.pid()}), 1);
    stays.signal(SIGTERM);
  }
  const auto last = stays.finish();
  expectEndedWell(last);
  if (GetParam().bus) {
    EXPECT_NE(last.output.find(kShownAgain), std::string::npos) << last.output;
  }
  EXPECT_EQ(most, 1);

  // The entry's login, and what only the end's capture saw, were kept.
  server.clearRequests();
  expectEndedWell(runAndWait({self()}, child("check")));
  const auto sent = cookiesSentByTheEntry();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(webtest::cookieValue(sent.front(), "sid"), "alice") << sent.front();
  EXPECT_EQ(webtest::cookieValue(sent.front(), "late"), "kept") << sent.front();
}

void OneInstancePerFolderTest::secondLaunchOnOneFolder() {
  Launch first({binary()}, with({}));
  ASSERT_TRUE(testsupport::spinUntil([&] { return windowsShownBy({first.pid()}) == 1 || first.done(); }, 20s));
  ASSERT_FALSE(first.done()) << first.finish().output;
  const auto folder = data::Paths::dataDirectory();
  const auto before = stateOf(folder);

  const auto second = runAndWait({binary()}, with({}));
  if (GetParam().bus) {
    // Brought the first forward, and left.
    expectEndedWell(second);
  } else {
    EXPECT_TRUE(second.exited && second.status != 0) << second.output;
    EXPECT_NE(second.output.find("already running on " + folder.string()), std::string::npos) << second.output;
    EXPECT_EQ(std::count(second.output.begin(), second.output.end(), '\n'), 1) << second.output;
    expectNoWarnings(second);
  }
  EXPECT_EQ(stateOf(folder), before) << "the second launch wrote into the folder";
  EXPECT_EQ(windowsShownBy({first.pid()}), 1);

  first.signal(SIGTERM);
  expectEndedWell(first.finish());
}

void OneInstancePerFolderTest::twoFolders() {
  const auto root = testsupport::testRoot();
  Launch one({binary()}, with({{"XDG_DATA_HOME", (root / "one").string()}}));
  Launch two({binary()}, with({{"XDG_DATA_HOME", (root / "two").string()}}));
  EXPECT_TRUE(testsupport::spinUntil([&] { return windowsShownBy({one.pid(), two.pid()}) == 2; }, 20s))
      << "windows shown: " << windowsShownBy({one.pid(), two.pid()});
  EXPECT_TRUE(std::filesystem::exists(root / "one" / "brindlecove" / "instance.lock"));
  EXPECT_TRUE(std::filesystem::exists(root / "two" / "brindlecove" / "instance.lock"));
  one.signal(SIGTERM);
  two.signal(SIGTERM);
  expectEndedWell(one.finish());
  expectEndedWell(two.finish());
}

TEST_P(OneInstancePerFolderTest, Launches) {
  ASSERT_FALSE(binary().empty());
  switch (GetParam().scenario) {
    case Scenario::RelaunchWhileEnding:
      return relaunchWhileEnding();
    case Scenario::SecondLaunchOnOneFolder:
      return secondLaunchOnOneFolder();
    case Scenario::TwoFolders:
      return twoFolders();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneInstancePerFolderTest,
    ::testing::Values(Case{"RelaunchWhileEndingOnABusyPage", true, Scenario::RelaunchWhileEnding},
                      Case{"RelaunchWhileEndingOnABusyPageWithoutBus", false, Scenario::RelaunchWhileEnding},
                      Case{"SecondLaunchOnOneFolder", true, Scenario::SecondLaunchOnOneFolder},
                      Case{"SecondLaunchOnOneFolderWithoutBus", false, Scenario::SecondLaunchOnOneFolder},
                      Case{"TwoFolders", true, Scenario::TwoFolders},
                      Case{"TwoFoldersWithoutBus", false, Scenario::TwoFolders}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
  if (!env(kPhase).empty()) return runChild(argc > 0 ? 1 : 0, argv);
  testsupport::resetXdgFolders();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
