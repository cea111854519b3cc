// No login is lost between page loads or at the end of the process: a
// sign-in made by a background request, local storage a page wrote after
// its last load, and a kill right after a close. Each launch is a child
// process running the product's own start-up on the same data folders and
// on a session bus of this test's own, talking to this process's loopback
// server.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>

#include "app/AppMain.hpp"
#include "managers/CoreDataManager.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/WebScreens.hpp"
#include "modules/web_screen/SessionSwapCoordinator.hpp"
#include "platform/data/Paths.hpp"
#include "platform/data/UserDefaults.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "support/core/TestEnvironment.hpp"
#include "web/support/AccountSite.hpp"
#include "web/support/ProductProcess.hpp"

using namespace std::chrono_literals;
using namespace webtest::product;

namespace {

constexpr const char* kPhase = "BRINDLECOVE_SAVES_PHASE";
constexpr const char* kEnd = "BRINDLECOVE_SAVES_END";
constexpr const char* kKillAfter = "BRINDLECOVE_SAVES_KILL_AFTER_MS";
constexpr const char* kSite = "BRINDLECOVE_SAVES_SITE";

std::string home() { return env(kSite) + "/home?entry=a"; }

// A line the parent reads back from the child's output.
void report(const std::string& name, const std::string& value) {
  std::printf("REPORT %s=%s\n", name.c_str(), value.c_str());
  std::fflush(stdout);
}

// The value of the child's last `REPORT name=value` line.
std::string reported(const Exit& exit, const std::string& name) {
  const std::string prefix = "REPORT " + name + "=";
  std::string value = "<not reported>";
  for (size_t at = exit.output.find(prefix); at != std::string::npos; at = exit.output.find(prefix, at + 1)) {
    const auto start = at + prefix.size();
    value = exit.output.substr(start, exit.output.find('\n', start) - start);
  }
  return value;
}

// The sign-in page posts the login in the background and keeps the token
// it gets; no page loads after it.
void logInInTheBackground(web::WebView& view) {
  pageText(view,
           "fetch('/api/login', {method: 'POST', body: 'user=alice', credentials: 'same-origin'})"
           ".then(r => r.text()).then(t => localStorage.setItem('token', t)); 'sent'");
  if (!testsupport::spinUntil([&] { return pageText(view, "localStorage.getItem('token') || ''") == "token-alice"; },
                              10s))
    fail("the background login did not finish");
}

void drive() {
  const std::string phase = env(kPhase);
  if (phase == "fetch-login") {
    auto screen = openEntry(0, home());
    logInInTheBackground(*screen->webView);
    // A crash a moment later.
    testsupport::spinFor(1500ms);
    ::raise(SIGKILL);
  } else if (phase == "late-write") {
    // Logged in, and the login saved as the visit goes.
    auto screen = openEntry(0, home());
    logInInTheBackground(*screen->webView);
    const auto id = screen->model->id.value_or("");
    if (!testsupport::spinUntil([&] {
          for (const auto& cookie : UserDefaultsManager::shared().loadCookies(id))
            if (cookie.name == "sid") return true;
          return false;
        }, 10s))
      fail("the login was not saved as the visit went");
    testsupport::spinUntil([] { return SessionSwapCoordinator::shared().isIdle(); }, 10s);
    if (pageText(*screen->webView, "localStorage.setItem('late', 'written-late'); 'ok'") != "ok")
      fail("the page did not take the write");
    // Ends with the entry still open.
    endProcess(env(kEnd));
  } else if (phase == "close-kill") {
    // The first visit leaves the entry with one state...
    auto screen = openEntry(0, home());
    report("id", screen->model->id.value_or(""));
    pageText(*screen->webView, "document.cookie = 'visit=first; path=/'; localStorage.setItem('visit', 'first'); 'ok'");
    closeEntry(screen);
    testsupport::spinUntil([] { return SessionSwapCoordinator::shared().isIdle(); }, 10s);
    // ...the second changes both, closes, and the process is killed at once.
    screen = openEntry(0, home());
    const auto restored = pageText(*screen->webView, "localStorage.getItem('visit') + ' ' + document.cookie");
    if (restored != "first visit=first") fail("the first visit was not restored: " + restored);
    testsupport::spinUntil([] { return SessionSwapCoordinator::shared().isIdle(); }, 10s);
    // A request still out when the close comes (as on a live service)
    // makes the close wait for its answer before it reads the cookies.
    pageText(*screen->webView,
             "document.cookie = 'visit=second; path=/'; localStorage.setItem('visit', 'second'); "
             "fetch('/slow'); 'ok'");
    if (!tapWhenShown(*screen->crossButton)) fail("cannot tap close");
    const int after = std::stoi(env(kKillAfter));
    if (after == 0) ::raise(SIGKILL);
    dispatch::MainQueue::after(std::chrono::milliseconds(after), [] { ::raise(SIGKILL); });
  } else if (phase == "reopen") {
    auto screen = openEntry(0, home());
    report("user", pageText(*screen->webView, "document.getElementById('user').textContent"));
    report("token", pageText(*screen->webView, "document.getElementById('token').textContent"));
    report("late", pageText(*screen->webView, "localStorage.getItem('late') || ''"));
    productWindow()->gtkWindow().close();
  } else {
    fail("unknown phase " + phase);
  }
}

int runChild(int argc, char** argv) {
  // A group of its own, as the benches' drivers start the program.
  if (env(kEnd) == "group-term") ::setpgid(0, 0);
  return runProduct(argc, argv, [] {
    if (env(kPhase) != "reopen") addReturningUser(env(kSite));
  }, drive);
}

// ---- The parent.

class SessionSavesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every case starts as a new user: folders of its own.
    testsupport::resetXdgFolders();
    server = std::make_unique<webtest::LoopbackServer>();
    webtest::serveAccountSite(*server);
    server->hang("/slow");
    server->on("/api/login", [](const webtest::Request& request) {
      const auto user = request.body.substr(request.body.find('=') + 1);
      return webtest::Response{200, "text/plain", "token-" + user,
                               {{"Set-Cookie", "sid=" + user + "; Path=/; HttpOnly"}}};
    });
  }

  Exit launch(const std::string& phase, const std::vector<std::pair<std::string, std::string>>& more = {}) {
    std::vector<std::pair<std::string, std::string>> vars = {{kPhase, phase}, {kSite, server->origin()}};
    vars.insert(vars.end(), more.begin(), more.end());
    return runAndWait({self()}, vars);
  }

  // The Cookie header of the last first-page request of the entry.
  std::string lastCookiesSent() {
    std::string sent = "<no request>";
    for (const auto& request : server->requestsFor("/home"))
      if (request.query == "entry=a") sent = request.cookieHeader;
    return sent;
  }

  std::unique_ptr<webtest::LoopbackServer> server;
};

TEST_F(SessionSavesTest, ALoginMadeByABackgroundRequestSurvivesAKill) {
  const auto first = launch("fetch-login");
  ASSERT_EQ(first.signal, SIGKILL) << first.output;
  const auto second = launch("reopen");
  ASSERT_TRUE(second.exited && second.status == 0) << second.output;
  EXPECT_EQ(webtest::cookieValue(lastCookiesSent(), "sid"), "alice") << lastCookiesSent();
  EXPECT_EQ(reported(second, "user"), "alice");
  EXPECT_EQ(reported(second, "token"), "token-alice");
}

TEST_F(SessionSavesTest, LocalStorageWrittenAfterTheLastLoadSurvivesEveryEnd) {
  for (const std::string how : {"close", "term", "int", "group-term"}) {
    SCOPED_TRACE(how);
    SetUp();
    const auto first = launch("late-write", {{kEnd, how}});
    EXPECT_TRUE(first.exited && first.status == 0) << "status " << first.status << " signal " << first.signal
                                                   << "\n" << first.output;
    const auto second = launch("reopen");
    ASSERT_TRUE(second.exited && second.status == 0) << second.output;
    EXPECT_EQ(reported(second, "late"), "written-late") << first.output;
    EXPECT_EQ(reported(second, "user"), "alice") << first.output;
  }
}

TEST_F(SessionSavesTest, AKillRightAfterACloseLeavesOneVisitsStateNeverAMix) {
  for (const int after : {0, 10, 20, 40}) {
    SCOPED_TRACE("killed " + std::to_string(after) + " ms after the close");
    SetUp();
    const auto killed = launch("close-kill", {{kKillAfter, std::to_string(after)}});
    ASSERT_EQ(killed.signal, SIGKILL) << killed.output;
    const auto id = reported(killed, "id");
    ASSERT_FALSE(id.empty()) << killed.output;

    data::UserDefaults stored(data::Paths::dataDirectory() / "UserDefaults.sqlite");
    UserDefaultsManager manager(stored);
    std::string cookieVisit = "<none>";
    for (const auto& cookie : manager.loadCookies(UserDefaultsManager::cookiesKey(id)))
      if (cookie.name == "visit") cookieVisit = cookie.value;
    const auto storage = stored.dictionaryForKey(UserDefaultsManager::localStorageKey(id));
    const std::string storageVisit =
        storage && storage->contains("visit") ? storage->at("visit").get<std::string>() : "<none>";
    EXPECT_TRUE(cookieVisit == "first" || cookieVisit == "second") << cookieVisit;
    EXPECT_EQ(cookieVisit, storageVisit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!env(kPhase).empty()) return runChild(argc > 0 ? 1 : 0, argv);
  return runTestsOnOwnBus(argc, argv);
}
