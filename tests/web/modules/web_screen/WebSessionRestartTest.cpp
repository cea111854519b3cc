// Accounts stay apart across restarts of the process: each phase runs in a
// fresh child process on the same data folders, against this process's server.
#include <gio/gio.h>

#include <cstdlib>

#include "web/modules/web_screen/SwapFixture.hpp"

namespace {

using namespace std::chrono_literals;

constexpr const char* kPhase = "BRINDLECOVE_RESTART_PHASE";
constexpr const char* kSite = "BRINDLECOVE_RESTART_SITE";
const char* const kXdg[] = {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"};

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The child side: not run on its own (disabled), only by the parent below.
class WebSessionRestartChild : public webtest::SwapFixture {
 protected:
  void SetUp() override {
    // Back onto the parent's folders before anything opens a store.
    for (const char* name : kXdg) setenv(name, env((std::string("PARENT_") + name).c_str()).c_str(), 1);
    site = env(kSite);
    SwapFixture::SetUp();
  }
};

TEST_F(WebSessionRestartChild, DISABLED_Phase) {
  const auto a = entry("restart-a"), b = entry("restart-b");
  const auto phase = env(kPhase);
  if (phase == "first") {
    auto view = open(a);
    login(*view, "alice");
    close(a, view);
  } else if (phase == "second") {
    auto view = open(b);
    EXPECT_EQ(shownUser(*view), "");
    login(*view, "bob");
    close(b, view);
    // Open A and end the process with it open, as a crash would.
    view = open(a);
    EXPECT_EQ(shownUser(*view), "alice");
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  } else if (phase == "third") {
    auto view = open(b);
    EXPECT_EQ(shownUser(*view), "bob") << "A's cookies left by the crash must not reach B";
    EXPECT_EQ(shownToken(*view), "token-bob");
    close(b, view);
    view = open(a);
    EXPECT_EQ(shownUser(*view), "alice");
    EXPECT_EQ(shownToken(*view), "token-alice");
    close(a, view);
  } else {
    FAIL() << "unknown phase " << phase;
  }
}

class WebSessionRestartTest : public webtest::SwapFixture {
 protected:
  int runPhase(const std::string& phase) {
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
    g_subprocess_launcher_setenv(launcher, kPhase, phase.c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher, kSite, server.origin().c_str(), TRUE);
    for (const char* name : kXdg)
      g_subprocess_launcher_setenv(launcher, (std::string("PARENT_") + name).c_str(), env(name).c_str(), TRUE);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    GError* error = nullptr;
    GSubprocess* child = g_subprocess_launcher_spawn(
        launcher, &error, self.c_str(), "--gtest_filter=WebSessionRestartChild.DISABLED_Phase",
        "--gtest_also_run_disabled_tests", nullptr);
    g_object_unref(launcher);
    if (!child) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      return -1;
    }
    // The child talks to our server, so keep serving while it runs.
    bool done = false;
    g_subprocess_wait_async(child, nullptr, [](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; }, &done);
    EXPECT_TRUE(testsupport::spinUntil([&] { return done; }, 90s)) << phase;
    const int status = done && g_subprocess_get_if_exited(child) ? g_subprocess_get_exit_status(child) : -1;
    if (!done) g_subprocess_force_exit(child);
    g_object_unref(child);
    return status;
  }
};

TEST_F(WebSessionRestartTest, AccountsStayApartAcrossRestartsAndACrash) {
  EXPECT_EQ(runPhase("first"), 0);
  EXPECT_EQ(runPhase("second"), 0);
  EXPECT_EQ(runPhase("third"), 0);
}

}  // namespace
