// The application's whole life as a desktop user lives it: an entry logged
// in and then the window closed, the process stopped (SIGTERM, SIGINT) or
// killed outright, then started again; a second launch on the same data; a
// damaged defaults file. Each launch is a child process running the
// product's own start-up on the same data folders and on a session bus of
// this test's own, talking to this process's loopback server.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/AppMain.hpp"
#include "managers/CoreDataManager.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/WebScreens.hpp"
#include "modules/main/MainViewController.hpp"
#include "modules/web_screen/SessionSwapCoordinator.hpp"
#include "modules/web_screen/WebScreen.hpp"
#include "platform/data/Paths.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/services/TrackingPromptViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/web/WebView.hpp"
#include "support/core/MainLoop.hpp"
#include "support/core/TestEnvironment.hpp"
#include "support/display/ProcessWindows.hpp"
#include "web/support/AccountSite.hpp"
#include "web/support/ProductProcess.hpp"

using namespace std::chrono_literals;

namespace {

constexpr const char* kPhase = "BRINDLECOVE_LIFE_PHASE";
constexpr const char* kEnd = "BRINDLECOVE_LIFE_END";
constexpr const char* kSite = "BRINDLECOVE_LIFE_SITE";

using namespace webtest::product;
using testsupport::pidOf;
using testsupport::windowsShownBy;

// ---- The child: the product's start-up, driven from inside like a person.

void drive() {
  const std::string site = env(kSite);
  const std::string phase = env(kPhase);
  if (phase == "login") {
    auto screen = openEntry(0, site + "/home?entry=a");
    logInThroughForm(*screen, site, "alice");
    // What a finished load has shown is saved as the visit goes.
    testsupport::spinUntil([] { return SessionSwapCoordinator::shared().isIdle(); }, 10s);

    // The entry stays open; the process ends.
    endProcess(env(kEnd));
  } else if (phase == "check") {
    // B first: it must not start with what A left at the end.
    auto b = openEntry(1, site + "/home?entry=b");
    if (shownUser(*b) != "") fail("B shows " + shownUser(*b));
    closeEntry(b);
    auto a = openEntry(0, site + "/home?entry=a");
    if (shownUser(*a) != "alice") fail("A shows '" + shownUser(*a) + "' instead of alice");
    productWindow()->gtkWindow().close();
  } else {
    fail("unknown phase " + phase);
  }
}

int runChild(int argc, char** argv) {
  return runProduct(argc, argv, [] {
    // Two entries of one service.
    if (env(kPhase) == "login") addReturningUser(env(kSite), {"a", "b"});
  }, drive);
}

// ---- The parent.

unsigned modeOf(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

class AppLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every case starts as a new user: folders of its own.
    testsupport::resetXdgFolders();
    webtest::serveAccountSite(server);
  }

  Exit launch(const std::string& phase, const std::string& end = "") {
    return runAndWait({self()}, {{kPhase, phase}, {kEnd, end}, {kSite, server.origin()}});
  }

  // The Cookie header of each first-page request of entry `tag`, in order.
  std::vector<std::string> cookiesSentBy(const std::string& tag) {
    std::vector<std::string> sent;
    for (const auto& request : server.requestsFor("/home"))
      if (request.query == "entry=" + tag) sent.push_back(request.cookieHeader);
    return sent;
  }

  void expectEverythingPrivate() {
    const auto folder = data::Paths::dataDirectory();
    ASSERT_TRUE(std::filesystem::exists(folder / "WebKit")) << "a page has run, so the engine has kept data";
    EXPECT_EQ(modeOf(folder), 0700u);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (entry.is_symlink()) continue;
      const unsigned expected = entry.is_directory() ? 0700u : 0600u;
      EXPECT_EQ(modeOf(entry.path()), expected) << entry.path();
    }
  }

  webtest::LoopbackServer server;
};

TEST_F(AppLifecycleTest, EveryNormalEndKeepsTheOpenEntrysLogin) {
  for (const std::string end : {"close", "term", "int"}) {
    SCOPED_TRACE(end);
    SetUp();
    server.clearRequests();
    const auto first = launch("login", end);
    EXPECT_TRUE(first.exited && first.status == 0) << "status " << first.status << " signal " << first.signal << "\n" << first.output;
    const auto second = launch("check");
    EXPECT_TRUE(second.exited && second.status == 0) << second.output;
    const auto b = cookiesSentBy("b");
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.front().find("alice"), std::string::npos) << b.front();
    expectEverythingPrivate();
  }
}

TEST_F(AppLifecycleTest, AKilledProcessGivesNoOtherEntryItsCookiesAndKeepsTheLogin) {
  const auto first = launch("login", "kill");
  EXPECT_EQ(first.signal, SIGKILL) << first.output;
  const auto second = launch("check");
  EXPECT_TRUE(second.exited && second.status == 0) << second.output;
  const auto b = cookiesSentBy("b");
  ASSERT_FALSE(b.empty());
  for (const auto& sent : b) EXPECT_EQ(sent.find("alice"), std::string::npos) << sent;
  const auto a = cookiesSentBy("a");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a.back().find("sid=alice"), std::string::npos) << a.back();
}

TEST_F(AppLifecycleTest, ASecondLaunchBringsTheFirstForwardAndEnds) {
  const std::string binary = env("BRINDLECOVE_BINARY");
  ASSERT_FALSE(binary.empty());
  g_autoptr(GError) error = nullptr;
  g_autoptr(GSubprocess) first = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, &error, binary.c_str(), nullptr);
  ASSERT_TRUE(first) << error->message;
  const std::string firstPid = pidOf(first);
  ASSERT_TRUE(testsupport::spinUntil([&] { return windowsShownBy({firstPid}) == 1; }, 20s));

  // The second launch runs while the windows are counted.
  g_autoptr(GSubprocess) second = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, &error, binary.c_str(), nullptr);
  ASSERT_TRUE(second) << error->message;
  const std::vector<std::string> both = {firstPid, pidOf(second)};
  auto productWindowsShown = [&] { return windowsShownBy(both); };
  bool secondDone = false;
  g_subprocess_wait_async(second, nullptr, [](GObject*, GAsyncResult*, gpointer done) { *static_cast<bool*>(done) = true; },
                          &secondDone);
  int most = 0;
  EXPECT_TRUE(testsupport::spinUntil([&] {
    most = std::max(most, productWindowsShown());
    return secondDone;
  }, 20s));
  testsupport::spinUntil([&] {
    most = std::max(most, productWindowsShown());
    return false;
  }, 500ms);
  EXPECT_TRUE(g_subprocess_get_if_exited(second) && g_subprocess_get_exit_status(second) == 0);
  EXPECT_EQ(most, 1);
  EXPECT_EQ(productWindowsShown(), 1);

  // The first is still running; asked to stop, it ends normally.
  bool firstDone = false;
  g_subprocess_wait_async(first, nullptr, [](GObject*, GAsyncResult*, gpointer done) { *static_cast<bool*>(done) = true; },
                          &firstDone);
  testsupport::spinFor(100ms);
  EXPECT_FALSE(firstDone);
  g_subprocess_send_signal(first, SIGTERM);
  ASSERT_TRUE(testsupport::spinUntil([&] { return firstDone; }, 20s));
  EXPECT_TRUE(g_subprocess_get_if_exited(first) && g_subprocess_get_exit_status(first) == 0);
}

TEST_F(AppLifecycleTest, ADamagedDefaultsFileIsKeptAndTheAppStartsOnAFreshOne) {
  const auto folder = data::Paths::dataDirectory();
  const std::string garbage(4096, '#');
  std::ofstream(folder / "UserDefaults.sqlite", std::ios::binary) << garbage;

  const std::string binary = env("BRINDLECOVE_BINARY");
  g_autoptr(GError) error = nullptr;
  g_autoptr(GSubprocess) app = g_subprocess_new(G_SUBPROCESS_FLAGS_STDERR_PIPE, &error, binary.c_str(), nullptr);
  ASSERT_TRUE(app) << error->message;
  const std::string pid = pidOf(app);
  ASSERT_TRUE(testsupport::spinUntil([&] { return windowsShownBy({pid}) == 1; }, 20s));
  g_subprocess_send_signal(app, SIGTERM);
  bool done = false;
  std::string printed;
  struct Read {
    bool* done;
    std::string* printed;
  } read{&done, &printed};
  g_subprocess_communicate_utf8_async(
      app, nullptr, nullptr,
      [](GObject* source, GAsyncResult* res, gpointer data) {
        auto* r = static_cast<Read*>(data);
        char* err = nullptr;
        g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), res, nullptr, &err, nullptr);
        if (err) *r->printed = err;
        g_free(err);
        *r->done = true;
      },
      &read);
  ASSERT_TRUE(testsupport::spinUntil([&] { return done; }, 20s));

  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind("UserDefaults.sqlite.damaged-", 0) == 0) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(printed.find(kept[0].string()), std::string::npos) << printed;
  std::ifstream in(kept[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
  EXPECT_EQ(modeOf(kept[0]), 0600u);
  // The fresh file is a store on disk.
  std::ifstream fresh(folder / "UserDefaults.sqlite", std::ios::binary);
  std::string header(15, '\0');
  fresh.read(header.data(), 15);
  EXPECT_EQ(header, "SQLite format 3");
}

}  // namespace

int main(int argc, char** argv) {
  if (!env(kPhase).empty()) return runChild(argc > 0 ? 1 : 0, argv);
  return runTestsOnOwnBus(argc, argv);
}
