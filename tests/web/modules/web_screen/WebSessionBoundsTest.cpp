// What a page does around its close never reaches another entry, and never
// holds up the entries after it: pages that keep rewriting their session,
// that send a request on their way out, that ask questions in dialogs or
// that are stuck in a loop - all through the real web screen.
#include <chrono>
#include <tuple>

#include "platform/data/Paths.hpp"
#include "platform/data/UserDefaults.hpp"
#include "unit/platform/data/SqliteFixture.hpp"
#include "web/modules/web_screen/ScreenFixture.hpp"

namespace {

using webtest::ScreenFixture;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const web::HTTPCookie* find(const std::vector<web::HTTPCookie>& list, const std::string& name) {
  for (const auto& cookie : list)
    if (cookie.name == name) return &cookie;
  return nullptr;
}

std::string query(const webtest::Request& request, const std::string& name) {
  return webtest::cookieValue(request.query, name);
}

class WebSessionBoundsTest : public ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    // The session page refreshes its cookie all the time and tells the
    // server goodbye when it is left.
    webtest::serveBusyPage(server);
  }

  // Opens the entry and logs it in as `user` on the account site.
  void logIn(const AppModel& model, const std::string& user) {
    auto screen = presentAndLoad(model);
    login(*screen->webView, user);
    tapClose(screen);
  }

  // Taps close and waits only for the screen to be gone, not for the capture.
  void closeAndGo(const std::shared_ptr<WebScreen>& screen) {
    ASSERT_TRUE(screen->crossButton->tap());
    ASSERT_TRUE(testsupport::spinUntil([&] { return root_->presentedViewController() == nullptr; }, 5s));
  }
};

TEST_F(WebSessionBoundsTest, ABusyPagesLastWritesNeverReachTheEntryOpenedRightAfterIt) {
  auto a = entry("busy-a", "/busy?entry=a"), b = entry("busy-b", "/busy?entry=b");
  logIn(a, "alice");
  logIn(b, "bob");

  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool aFirst = round % 2 == 0;
    const auto& first = aFirst ? a : b;
    const auto& second = aFirst ? b : a;
    const std::string firstUser = aFirst ? "alice" : "bob", secondUser = aFirst ? "bob" : "alice";
    const std::string secondTag = aFirst ? "b" : "a";

    auto screen = presentAndLoad(first);
    // Let it refresh its session for a while, with requests in flight.
    testsupport::spinFor(150ms);
    server.clearRequests();
    closeAndGo(screen);
    screen = presentAndLoad(second);
    testsupport::spinFor(200ms);
    EXPECT_EQ(shownUser(*screen->webView).find(firstUser), std::string::npos);

    for (const auto& request : server.requests()) {
      if (query(request, "entry") != secondTag) continue;  // the closed page's own
      EXPECT_EQ(request.cookieHeader.find(firstUser), std::string::npos)
          << request.path << "?" << request.query << " sent " << request.cookieHeader;
    }
    tapClose(screen);

    for (const auto& [model, user, other] : {std::tuple{a, std::string("alice"), std::string("bob")},
                                              std::tuple{b, std::string("bob"), std::string("alice")}}) {
      const auto saved = defaults().loadCookies(*model.id);
      ASSERT_NE(find(saved, "sid"), nullptr) << *model.id;
      EXPECT_EQ(find(saved, "sid")->value, user) << *model.id;
      if (const auto* js = find(saved, "js")) {
        EXPECT_NE(js->value, other) << *model.id;
      }
    }
  }
}

TEST_F(WebSessionBoundsTest, PageDialogsNeverShowAndAnswerAtOnce) {
  server.page("/ask",
              "<script>"
              "const alerted = alert('hello');"
              "document.cookie = 'alert=' + (alerted === undefined ? 'returned' : 'other') + '; path=/';"
              "document.cookie = 'confirm=' + confirm('sure?') + '; path=/';"
              "document.cookie = 'prompt=' + prompt('name?', 'default') + '; path=/';"
              "onbeforeunload = e => { e.preventDefault(); e.returnValue = 'stay'; return 'stay'; };"
              "</script><p id='done'>asked</p>");
  server.page("/elsewhere", "<p>left</p>");
  auto model = entry("ask", "/ask");
  auto screen = presentAndLoad(model);
  EXPECT_EQ(text(*screen->webView, "document.getElementById('done').textContent"), "asked");
  // Leaving a page that asks to stay is allowed.
  screen->webView->load({server.url("/elsewhere")});
  ASSERT_TRUE(waitFor(*screen->webView, server.url("/elsewhere")));
  tapClose(screen);

  const auto saved = defaults().loadCookies("ask");
  const std::pair<const char*, const char*> answers[] = {
      {"alert", "returned"}, {"confirm", "false"}, {"prompt", "null"}};
  for (const auto& [name, value] : answers) {
    ASSERT_NE(find(saved, name), nullptr) << name;
    EXPECT_EQ(find(saved, name)->value, value) << name;
  }
}

TEST_F(WebSessionBoundsTest, ClosingDuringDialogsOrABusyLoopKeepsTheCookiesAndTheNextEntryLoads) {
  struct Case {
    std::string name, script;
    bool keepsLocalStorage;
  } cases[] = {
      {"alert", "setInterval(() => alert('look'), 1);", true},
      {"confirm", "setInterval(() => confirm('sure?'), 1);", true},
      {"prompt", "setInterval(() => prompt('name?'), 1);", true},
      {"beforeunload", "onbeforeunload = e => { e.preventDefault(); return 'stay'; };", true},
      // The loop never lets the page answer: what it wrote after its load
      // is given up (what the load left was kept as the visit went).
      {"loop", "for (;;) {}", false},
  };
  auto next = entry("after-dialogs");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.page("/" + c.name, "<script>localStorage.setItem('where', 'loaded'); setTimeout(() => {"
                              "localStorage.setItem('where', 'later');" + c.script + "}, 300);</script>");
    auto model = entry("dialog-" + c.name, "/home");
    auto screen = presentAndLoad(model);
    login(*screen->webView, c.name + "-user");
    screen->webView->load({server.url("/" + c.name)});
    ASSERT_TRUE(waitFor(*screen->webView, server.url("/" + c.name)));
    testsupport::spinFor(700ms);

    const auto closedAt = Clock::now();
    closeAndGo(screen);
    auto nextScreen = present(next);
    ASSERT_TRUE(waitFor(*nextScreen->webView, *next.url));
    EXPECT_LT(Clock::now() - closedAt, WebSessionSwap::kCaptureBound + 3s);
    EXPECT_EQ(shownUser(*nextScreen->webView), "");
    tapClose(nextScreen);

    const auto saved = defaults().loadCookies(*model.id);
    ASSERT_NE(find(saved, "sid"), nullptr);
    EXPECT_EQ(find(saved, "sid")->value, c.name + "-user");
    const auto storage = defaults().userDefaults.dictionaryForKey(WebScreenRules::localStorageKey(model));
    EXPECT_EQ(storage, (nlohmann::json{{"token", "token-" + c.name + "-user"},
                                       {"where", c.keepsLocalStorage ? "later" : "loaded"}}));
  }
}

TEST_F(WebSessionBoundsTest, APageThatFloodsTheJarStillLetsTheNextEntryLoadWithinTheBound) {
  server.page("/flood",
              "<script>for (let i = 0; i < 5000; ++i) document.cookie = 'flood' + i + '=' + i + '; path=/';"
              "document.title = 'flooded';</script>");
  auto model = entry("flood");
  auto screen = presentAndLoad(model);
  login(*screen->webView, "fiona");
  testing::internal::CaptureStderr();
  screen->webView->load({server.url("/flood")});
  ASSERT_TRUE(waitFor(*screen->webView, server.url("/flood")));
  ASSERT_TRUE(testsupport::spinUntil([&] { return screen->webView->title() == "flooded"; }, 10s));
  server.clearRequests();
  const auto closedAt = Clock::now();
  closeAndGo(screen);
  auto next = entry("after-flood");
  auto nextScreen = present(next);
  ASSERT_TRUE(waitFor(*nextScreen->webView, *next.url));
  // Measured on the load's own event, against the swap's bound.
  const auto loadedAfter = Clock::now() - closedAt;
  EXPECT_LT(loadedAfter, WebSessionSwap::kCaptureBound);
  EXPECT_EQ(shownUser(*nextScreen->webView), "");
  for (const auto& request : server.requestsFor("/home"))
    EXPECT_EQ(request.cookieHeader.find("flood"), std::string::npos) << request.cookieHeader.substr(0, 80);
  tapClose(nextScreen);
  const auto printed = testing::internal::GetCapturedStderr();
  std::cerr << printed;
  // What the page wrote past what could be taken is dropped, said once.
  const std::string dropped = "set cookies faster than";
  ASSERT_NE(printed.find(dropped), std::string::npos) << printed;
  EXPECT_EQ(printed.find(dropped, printed.find(dropped) + 1), std::string::npos) << printed;

  // The login went with the entry, whatever else the page piled up.
  const auto saved = defaults().loadCookies(*model.id);
  ASSERT_NE(find(saved, "sid"), nullptr);
  EXPECT_EQ(find(saved, "sid")->value, "fiona");
}

TEST_F(WebSessionBoundsTest, AFailedSaveLeavesTheCookiesInTheStoreAndSaysSo) {
  // Defaults of their own whose writes all fail, as on a full disk.
  const auto file = data::Paths::dataDirectory() / "FailingDefaults.sqlite";
  data::UserDefaults failing(file);
  testsupport::executeSql(file,
                          "CREATE TRIGGER refuse BEFORE INSERT ON defaults BEGIN SELECT RAISE(FAIL, 'disk full'); END;");
  UserDefaultsManager manager(failing);

  auto model = entry("unsaved");
  auto view = open(model);
  login(*view, "ursula");
  testing::internal::CaptureStderr();
  bool finished = false;
  WebSessionSwap::capture(model, manager, view, [&] { finished = true; });
  const bool ended = testsupport::spinUntil([&] { return finished; }, 10s);
  const auto printed = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ended);
  EXPECT_NE(printed.find("Could not save the cookies of unsaved"), std::string::npos) << printed;
  const auto left = allCookies();
  ASSERT_NE(find(left, "sid"), nullptr) << "the cookies stay where they are";
  EXPECT_EQ(find(left, "sid")->value, "ursula");

  // The next entry still opens on a store of its own; the saving is tried
  // once more on the way.
  testing::internal::CaptureStderr();
  auto next = open(entry("after-unsaved"));
  const auto retried = testing::internal::GetCapturedStderr();
  EXPECT_NE(retried.find("Still could not save the cookies of unsaved"), std::string::npos) << retried;
  EXPECT_EQ(shownUser(*next), "");
  close(entry("after-unsaved"), next);
}

}  // namespace
