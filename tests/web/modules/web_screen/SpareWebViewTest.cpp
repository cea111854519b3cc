// The view readied for the next open: an entry opened on it sees nothing of
// the entry closed before it, a page's last writes never reach it, a spare
// whose process died is replaced, and it brings no history with it.
#include <signal.h>
#include <unistd.h>

#include <set>

#include "modules/web_screen/SpareWebView.hpp"
#include "support/core/Processes.hpp"
#include "web/modules/web_screen/ScreenFixture.hpp"

namespace {

using webtest::ScreenFixture;
using namespace std::chrono_literals;

const std::string kDesktopAgent =
    "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/63.0.3239.84 Safari/537.36";

// The web engine's page processes below this one (through the sandbox's
// launcher, if any), by parent links.
std::set<pid_t> pageProcesses() {
  std::set<pid_t> found;
  const auto tree = testsupport::processTree(getpid(), testsupport::Ended::LeftOut);
  for (std::size_t i = 1; i < tree.size(); ++i)
    if (testsupport::programOf(tree[i]).find("WebKitWebProcess") != std::string::npos) found.insert(tree[i]);
  return found;
}

class SpareWebViewTest : public ScreenFixture {
 protected:
  // Opens the entry, logs it in as `user` and closes it, so it has a state.
  void logIn(const AppModel& model, const std::string& user) {
    auto screen = presentAndLoad(model);
    login(*screen->webView, user);
    tapClose(screen);
  }

  // Presents `model` and checks it got `spare`.
  std::shared_ptr<WebScreen> presentOnSpare(const AppModel& model) {
    auto spare = waitForSpare();
    auto screen = presentAndLoad(model);
    EXPECT_TRUE(spare && screen->webView == spare) << "the open made its own view";
    EXPECT_EQ(SpareWebView::held(), nullptr) << "the spare was not taken";
    return screen;
  }
};

TEST_F(SpareWebViewTest, AnEntryOnTheSpareSeesOnlyItsOwnCookiesStorageAndAgent) {
  struct Case {
    std::string groupName;
    bool desktop;
  } cases[] = {{"Service", false}, {"WhatsApp", true}};
  const auto a = entry("spare-a");
  logIn(a, "alice");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.groupName);
    auto b = entry("spare-b-" + c.groupName);
    b.groupName = c.groupName;
    logIn(b, "bob");

    // A leaves a key of its own in the site's local storage.
    auto screen = presentAndLoad(a);
    evaluate(*screen->webView, "localStorage.setItem('a-only', 'x'); 1");
    tapClose(screen);

    server.clearRequests();
    screen = presentOnSpare(b);
    const auto homes = server.requestsFor("/home");
    ASSERT_FALSE(homes.empty());
    EXPECT_EQ(webtest::cookieValue(homes.front().cookieHeader, "sid"), "bob");
    EXPECT_EQ(homes.front().cookieHeader.find("alice"), std::string::npos) << homes.front().cookieHeader;
    EXPECT_EQ(homes.front().userAgent == kDesktopAgent, c.desktop) << homes.front().userAgent;
    EXPECT_EQ(text(*screen->webView, "navigator.userAgent") == kDesktopAgent, c.desktop);
    EXPECT_EQ(shownUser(*screen->webView), "bob");
    EXPECT_EQ(shownToken(*screen->webView), "token-bob");
    EXPECT_EQ(text(*screen->webView, "JSON.stringify(Object.keys(localStorage).sort())"), "[\"token\"]");
    tapClose(screen);
  }
}

TEST_F(SpareWebViewTest, ABusyPagesLastWritesNeverReachTheEntryOnTheSpare) {
  // The page rewrites its session every 5 ms and says goodbye on its way out.
  webtest::serveBusyPage(server);
  const auto a = entry("late-a", "/busy?entry=a"), b = entry("late-b", "/busy?entry=b");
  logIn(a, "alice");
  logIn(b, "bob");

  auto screen = presentAndLoad(a);
  ASSERT_TRUE(testsupport::spinUntil([&] { return server.requestsFor("/refresh").size() > 20; }, 10s));
  tapClose(screen);
  screen.reset();

  server.clearRequests();
  screen = presentOnSpare(b);
  // Let B run a while, so that anything A still had on its way lands.
  ASSERT_TRUE(testsupport::spinUntil([&] { return server.requestsFor("/refresh").size() > 20; }, 10s));
  for (const auto* path : {"/busy", "/refresh", "/bye"})
    for (const auto& request : server.requestsFor(path)) {
      EXPECT_EQ(request.cookieHeader.find("alice"), std::string::npos) << path << " " << request.cookieHeader;
      EXPECT_EQ(request.query.find("entry=a"), std::string::npos) << path << " came from A's page";
    }
  for (const auto& cookie : allCookies()) EXPECT_NE(cookie.value, "alice") << cookie.name;
  tapClose(screen);
  for (const auto& cookie : defaults().loadCookies("late-b")) EXPECT_NE(cookie.value, "alice") << cookie.name;
}

TEST_F(SpareWebViewTest, ASparesProcessKilledBeforeAnOpenStillOpensAndLoads) {
  // Whether or not the engine has told of the death before the open.
  for (const bool toldFirst : {true, false}) {
    SCOPED_TRACE(toldFirst ? "death noticed before the open" : "open right after the kill");
    const auto a = entry(toldFirst ? "killed-a" : "raced-a"), b = entry(toldFirst ? "killed-b" : "raced-b");
    logIn(b, "bob");
    auto screen = presentAndLoad(a);
    const auto before = pageProcesses();
    tapClose(screen);
    screen.reset();

    auto spare = waitForSpare();
    ASSERT_TRUE(spare);
    ASSERT_TRUE(testsupport::spinUntil([&] { return spare->hasStartedWebProcess(); }, 10s));
    std::set<pid_t> started;
    ASSERT_TRUE(testsupport::spinUntil([&] {
      started.clear();
      for (pid_t pid : pageProcesses())
        if (!before.count(pid)) started.insert(pid);
      return !started.empty();
    }, 10s)) << "the spare started no process";
    for (pid_t pid : started) kill(pid, SIGKILL);
    if (toldFirst) {
      ASSERT_TRUE(testsupport::spinUntil([&] { return spare->hasLostWebProcess(); }, 10s));
    }

    server.clearRequests();
    screen = presentAndLoad(b);
    ASSERT_TRUE(screen->webView);
    if (toldFirst) {
      EXPECT_NE(screen->webView, spare) << "a dead spare was used";
    }
    EXPECT_EQ(shownUser(*screen->webView), "bob");
    EXPECT_FALSE(server.requestsFor("/home").empty());
    spare.reset();
    tapClose(screen);
  }
}

TEST_F(SpareWebViewTest, AFreshOpenHasNothingToGoBackTo) {
  server.page("/green", "<style>html, body { margin: 0; height: 100%; background: rgb(0, 200, 0); }</style>");
  enum class Start { afterAClose, firstOpen };
  for (const auto start : {Start::afterAClose, Start::firstOpen}) {
    SCOPED_TRACE(start == Start::afterAClose ? "after a close" : "first open");
    auto model = entry(start == Start::afterAClose ? "fresh-close" : "fresh-first", "/green");
    if (start == Start::afterAClose) {
      tapClose(presentAndLoad(entry("before-fresh")));
    } else {
      // As at launch: the spare is made with no page closed before it,
      // and the one left by the previous round is dropped first.
      dropSpare();
      SpareWebView::prepareAfter(nullptr);
    }
    auto screen = presentOnSpare(model);
    EXPECT_FALSE(screen->webView->canGoBack());
    const auto requests = server.requestsFor("/green").size();
    ASSERT_TRUE(screen->backwardButton->tap());
    testsupport::spinFor(500ms);
    EXPECT_EQ(screen->webView->url(), *model.url);
    EXPECT_EQ(server.requestsFor("/green").size(), requests);
    // The page is still what is drawn under the bar, not a blank one.
    testsupport::waitUntilStill(*window_ui_);
    const auto shot = testsupport::snapshot(*window_ui_, "web_screen_fresh_open_after_back");
    ASSERT_FALSE(shot.empty());
    const auto box = testsupport::drawnBox(*screen->webViewHost(), *root_->view());
    const auto pixel = testsupport::pixelAt(shot, static_cast<int>(box.centreX()), static_cast<int>(box.centreY()));
    EXPECT_LT(pixel.r, 40);
    EXPECT_GT(pixel.g, 160);
    EXPECT_LT(pixel.b, 40);
    tapClose(screen);
  }
}

}  // namespace
