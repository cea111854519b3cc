/*
 * Drives the entry's screen, presented over the fixture's root in a shown window: the bar's title,
 * images and layout, the user agent picked from the group name, back, forward and reload, two
 * accounts kept apart across closes, a capture that outlives the screen, the offline alert, the
 * spinner, and the chevrons under right-to-left layout. Most tests present through present or
 * presentAndLoad and end with tapClose or a dismiss, so the fixture's TearDown finds no screen
 * left and the coordinator idle. Snapshots are saved under fixed names for each drawn state.
 */
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Image.hpp"
#include "web/modules/web_screen/ScreenFixture.hpp"

namespace {

using webtest::ScreenFixture;
using namespace std::chrono_literals;

// Compared byte for byte with the User-Agent header and with the view's agent, so any change here
// must match the agent the desktop groups are given.
const std::string kDesktopAgent =
    "Mozilla/5.0 (Windows NT 6.1) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/63.0.3239.84 Safari/537.36";

class WebScreenTest : public ScreenFixture {};

// The bar is 50 high and the page host fills the rest below it. Each button is 30 wide: reload
// sits 25 in from the trailing edge, forward 80 in, back a further 25 plus 30 before forward. For
// a 400 wide bar that gives reload at 345, forward at 290 and back at 235.
TEST_F(WebScreenTest, BarShowsTheServiceNameAndThePageLoadsUnderIt) {
  auto model = entry("bar");
  model.title = "My second account";
  auto screen = presentAndLoad(model);
  // The title is the group name, which entry() sets to "Service", not the model's own title, which
  // must appear nowhere in the screen.
  EXPECT_EQ(screen->titleLabel->text(), "Service");
  EXPECT_EQ(testsupport::findLabel(screen->view(), "My second account"), nullptr);
  const std::pair<std::shared_ptr<ui::Button>, std::string> images[] = {
      {screen->crossButton, "cross"},
      {screen->backwardButton, "chevron.backward"},
      {screen->forwardButton, "chevron.forward"},
      {screen->reloadButton, "arrow.counterclockwise"}};
  for (const auto& [button, name] : images) {
    ASSERT_TRUE(button->image()) << name;
    EXPECT_EQ(button->image()->name(), name);
  }
  // Layout has to have run before the sizes and origins below are read, or they would still be
  // zero.
  testsupport::settle();
  EXPECT_EQ(screen->topView->height(), 50);
  EXPECT_EQ(screen->webViewHost()->originIn(*screen->view())->second, 50);
  EXPECT_EQ(screen->webViewHost()->height(), screen->view()->height() - 50);
  const auto cross = screen->crossButton->originIn(*screen->topView);
  ASSERT_TRUE(cross);
  EXPECT_EQ(cross->first, 20);
  EXPECT_EQ(cross->second, 7);
  const auto reload = screen->reloadButton->originIn(*screen->topView);
  EXPECT_EQ(reload->first, screen->topView->width() - 25 - 30);
  const auto back = screen->backwardButton->originIn(*screen->topView);
  const auto forward = screen->forwardButton->originIn(*screen->topView);
  EXPECT_EQ(forward->first, screen->topView->width() - 80 - 30);
  EXPECT_EQ(back->first, forward->first - 25 - 30);
  testsupport::snapshot(*window_ui_, "web_screen_loaded");
  tapClose(screen);
}

// Only the exact spellings get the desktop agent: "zalo" in lower case and a missing group both
// send the engine's own agent. A missing group also shows an empty title.
TEST_F(WebScreenTest, DesktopAgentOnlyForTheThreeDesktopServices) {
  server.page("/ua", "<p>ua</p>");
  struct Case {
    std::optional<std::string> groupName;
    bool desktop;
  } cases[] = {{"WhatsApp", true}, {"Zalo", true}, {"Messenger", true},
               {"zalo", false},    {std::nullopt, false}, {"Telegram", false}};
  for (const auto& c : cases) {
    auto model = entry("ua", "/ua");
    model.groupName = c.groupName;
    server.clearRequests();
    auto screen = presentAndLoad(model);
    const auto label = c.groupName.value_or("<none>");
    // Only the first request is checked, since the agent has to be in place before the page's
    // first load.
    ASSERT_FALSE(server.requestsFor("/ua").empty()) << label;
    const auto sent = server.requestsFor("/ua").front().userAgent;
    if (c.desktop) {
      EXPECT_EQ(sent, kDesktopAgent) << label;
    } else {
      EXPECT_NE(sent, kDesktopAgent) << label;
      // The other groups must leave the agent unset rather than set it to the default string.
      EXPECT_FALSE(screen->webView->customUserAgent().has_value()) << label;
    }
    EXPECT_EQ(screen->titleLabel->text(), c.groupName.value_or("")) << label;
    tapClose(screen);
  }
}

// With one page in history, back and forward must neither move nor reload: the address stays and
// the server sees no new request for /home. The 300 ms give a wrong navigation time to show.
TEST_F(WebScreenTest, BackAndForwardWithNowhereToGoDoNothing) {
  auto screen = presentAndLoad(entry("nav"));
  const auto requests = server.requestsFor("/home").size();
  ASSERT_TRUE(screen->backwardButton->tap());
  ASSERT_TRUE(screen->forwardButton->tap());
  testsupport::spinFor(300ms);
  EXPECT_EQ(screen->webView->url(), server.url("/home"));
  EXPECT_EQ(server.requestsFor("/home").size(), requests);

  // With history they move, and reload asks the server again.
  server.page("/next", "<p>next</p>");
  screen->webView->load({server.url("/next")});
  ASSERT_TRUE(waitFor(*screen->webView, server.url("/next")));
  ASSERT_TRUE(screen->backwardButton->tap());
  ASSERT_TRUE(waitFor(*screen->webView, server.url("/home")));
  ASSERT_TRUE(screen->forwardButton->tap());
  ASSERT_TRUE(waitFor(*screen->webView, server.url("/next")));
  const auto before = server.requestsFor("/next").size();
  ASSERT_TRUE(screen->reloadButton->tap());
  // Reload must reach the server exactly once more, not be answered from the cache.
  ASSERT_TRUE(testsupport::spinUntil([&] { return server.requestsFor("/next").size() == before + 1; }));
  tapClose(screen);
}

// B opens with nobody shown, so nothing of A came along; reopening A shows alice and her token
// again, restored from A's own capture.
TEST_F(WebScreenTest, TwoAccountsThroughTheScreen) {
  const auto a = entry("screen-a"), b = entry("screen-b");
  auto screen = presentAndLoad(a);
  login(*screen->webView, "alice");
  tapClose(screen);
  screen = presentAndLoad(b);
  EXPECT_EQ(shownUser(*screen->webView), "");
  login(*screen->webView, "bob");
  tapClose(screen);
  screen = presentAndLoad(a);
  EXPECT_EQ(shownUser(*screen->webView), "alice");
  EXPECT_EQ(shownToken(*screen->webView), "token-alice");
  tapClose(screen);
}

TEST_F(WebScreenTest, TheCaptureFinishesAfterTheScreenItselfIsGone) {
  const auto a = entry("gone-a");
  auto screen = presentAndLoad(a);
  login(*screen->webView, "gina");
  std::weak_ptr<WebScreen> weak = screen;
  ASSERT_TRUE(screen->crossButton->tap());
  // Once the test drops its pointer, the weak pointer expiring shows nothing else keeps the screen
  // alive, yet the capture still runs to the end and saves the one cookie and the token under the
  // entry id with "local" appended.
  screen.reset();  // the presenter keeps nothing of a closed screen
  ASSERT_TRUE(testsupport::spinUntil([&] { return weak.expired(); }, 5s));
  ASSERT_TRUE(testsupport::spinUntil([&] { return SessionSwapCoordinator::shared().isIdle(); }, 15s));
  EXPECT_TRUE(allCookies().empty());
  const auto saved = defaults().loadCookies("gone-a");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].value, "gina");
  EXPECT_EQ(defaults().userDefaults.dictionaryForKey("gone-alocal"), (nlohmann::json{{"token", "token-gina"}}));
}

// present is used, not presentAndLoad, since the alert comes up while the page is still loading;
// OK is the only action and has the cancel style.
TEST_F(WebScreenTest, OpeningOfflineShowsTheAlertAndOkClosesWithoutSaving) {
  setOnline(false);
  auto screen = present(entry("offline"));
  auto alert = testsupport::waitForTop<ui::AlertController>(*window_ui_);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->alertTitle(), "Error");
  EXPECT_EQ(alert->message(), "No internet connection");
  ASSERT_EQ(alert->actions().size(), 1u);
  EXPECT_EQ(alert->actions()[0]->title(), "OK");
  EXPECT_EQ(alert->actions()[0]->style(), ui::AlertAction::Style::Cancel);
  // The page goes on loading behind the alert.
  ASSERT_TRUE(waitFor(*screen->webView, server.url("/home")));
  testsupport::snapshot(*window_ui_, "web_screen_offline_alert");

  // The finished load was kept as the visit went; what the page does after
  // it is not, since OK closes without a capture.
  ASSERT_TRUE(testsupport::spinUntil([&] { return defaults().userDefaults.dataForKey("offline").has_value(); }, 5s));
  // The stored data shows the load has been kept; this write comes after it, and OK closes without
  // a capture, so the saved local storage must stay the empty object.
  evaluate(*screen->webView, "localStorage.setItem('late', 'typed after the load')");
  ASSERT_TRUE(alert->buttonFor(alert->actions()[0])->tap());
  ASSERT_TRUE(testsupport::spinUntil([&] { return root_->presentedViewController() == nullptr; }, 5s));
  testsupport::spinFor(300ms);
  EXPECT_EQ(defaults().userDefaults.dictionaryForKey("offlinelocal"), nlohmann::json::object());

  // The closed screen no longer listens: no alert, and nothing keeps it alive.
  std::weak_ptr<WebScreen> weak = screen;
  // With the alert and the screen released, going offline again must present nothing, and the
  // screen must expire, so its connection observing no longer holds it.
  alert.reset();
  screen.reset();
  setOnline(false);
  testsupport::spinFor(300ms);
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  EXPECT_TRUE(testsupport::spinUntil([&] { return weak.expired(); }, 5s));
}

// After OK on the alert, a second entry is opened and closed online; going offline afterwards must
// not raise an alert for either closed screen.
TEST_F(WebScreenTest, LosingTheConnectionWhileOpenShowsTheAlertAndAClosedScreenShowsNone) {
  auto screen = presentAndLoad(entry("lost"));
  setOnline(false);
  auto alert = testsupport::waitForTop<ui::AlertController>(*window_ui_);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "No internet connection");
  ASSERT_TRUE(alert->buttonFor(alert->actions()[0])->tap());
  ASSERT_TRUE(testsupport::spinUntil([&] { return root_->presentedViewController() == nullptr; }, 5s));

  setOnline(true);
  screen = presentAndLoad(entry("lost-2"));
  tapClose(screen);
  setOnline(false);
  testsupport::spinFor(300ms);
  EXPECT_EQ(root_->presentedViewController(), nullptr) << "a closed screen shows no alert";
}

// With no address there is no web view and no host, the server gets no request at all, and the
// cross button still closes the screen.
TEST_F(WebScreenTest, AnEntryWithoutAnAddressShowsTheBarOnly) {
  auto model = entry("no-address");
  model.url.reset();
  server.clearRequests();
  auto screen = present(model);
  EXPECT_EQ(screen->webView, nullptr);
  EXPECT_EQ(screen->webViewHost(), nullptr);
  EXPECT_EQ(screen->titleLabel->text(), "Service");
  EXPECT_TRUE(screen->crossButton->isShownOnScreen());
  testsupport::spinFor(300ms);
  EXPECT_TRUE(server.requests().empty());
  ASSERT_TRUE(screen->crossButton->tap());
  ASSERT_TRUE(testsupport::spinUntil([&] { return root_->presentedViewController() == nullptr; }, 5s));
}

// view() runs the set-up, which starts the spinner before any page can have loaded. It stops at
// the first finished load, and a later load, checked while it is still loading, must not start it
// again.
TEST_F(WebScreenTest, SpinnerStopsAtTheFirstFinishAndNeverTurnsAgain) {
  auto model = entry("spin");
  auto screen = std::make_shared<WebScreen>();
  screen->modalPresentationStyle = ui::PresentationStyle::OverFullScreen;
  screen->model = model;
  screen->view();  // set-up starts it, before any page can have loaded
  EXPECT_TRUE(screen->spiner->isAnimating());
  EXPECT_FALSE(screen->spiner->isHidden());
  watch(screen->webView->webKitView());
  root_->present(screen, true);
  ASSERT_TRUE(waitFor(*screen->webView, server.url("/home")));
  EXPECT_TRUE(testsupport::spinUntil([&] { return !screen->spiner->isAnimating(); }));
  EXPECT_TRUE(screen->spiner->isHidden());
  server.page("/next", "<p>next</p>");
  screen->webView->load({server.url("/next")});
  ASSERT_TRUE(testsupport::spinUntil([&] { return screen->webView->isLoading(); }, 2s));
  EXPECT_FALSE(screen->spiner->isAnimating());
  ASSERT_TRUE(waitFor(*screen->webView, server.url("/next")));
  EXPECT_TRUE(screen->spiner->isHidden());
  tapClose(screen);
}

TEST_F(WebScreenTest, SpinnerKeepsTurningWhenTheFirstLoadFailsBeforeCommitting) {
  auto model = entry("spin-fail");
  // The server is destroyed at the end of this statement, so its address has no listener and the
  // first load fails before it commits.
  model.url = std::make_unique<webtest::LoopbackServer>()->url("/gone");  // nobody listens there now
  auto screen = std::make_shared<WebScreen>();
  screen->modalPresentationStyle = ui::PresentationStyle::OverFullScreen;
  screen->model = model;
  screen->view();
  watch(screen->webView->webKitView());
  // Counts ended loads, so the test waits for the failure itself rather than for a fixed time.
  const auto ended = countEndedLoads(*screen->webView);
  root_->present(screen, true);
  ASSERT_TRUE(testsupport::spinUntil([&] { return *ended == 1; }, 10s));
  testsupport::spinFor(300ms);
  // A failed first load is not a finish, so the spinner keeps turning.
  EXPECT_TRUE(screen->spiner->isAnimating());
  EXPECT_FALSE(screen->spiner->isHidden());
  tapClose(screen);
}

// Which way a chevron drawn in the window points: its ink at the middle row
// lies further along that way than at its top row.
enum class Points { left, right, unknown };
// Each row's ink centre is the ink-weighted mean x of pixels whose darkness, 765 minus the sum of
// the channels, is above 200: (30, 30, 30) counts with 675, (200, 200, 200) is skipped with 165. A
// row with no such pixel gives -1. The first and last inked rows must be at least 4 apart. The
// middle row's centre is then compared with the row just below the top: more than 1 pixel further
// right means right, as in a ">" whose tip is at mid-height.
Points pointing(const std::filesystem::path& png, int x0, int y0, int size) {
  auto inkCentre = [&](int y) {
    double sum = 0, weight = 0;
    for (int x = x0; x < x0 + size; ++x) {
      const auto p = testsupport::pixelAt(png, x, y);
      const double ink = 255.0 * 3 - (p.r + p.g + p.b);  // dark on a light bar
      if (ink > 200) {
        sum += ink * x;
        weight += ink;
      }
    }
    return weight > 0 ? sum / weight : -1.0;
  };
  int top = -1, bottom = -1;
  for (int y = y0; y < y0 + size; ++y)
    if (inkCentre(y) >= 0) {
      if (top < 0) top = y;
      bottom = y;
    }
  if (top < 0 || bottom - top < 4) return Points::unknown;
  const double middle = inkCentre((top + bottom) / 2), edge = inkCentre(top + 1);
  if (middle > edge + 1) return Points::right;
  if (middle < edge - 1) return Points::left;
  return Points::unknown;
}

TEST_F(WebScreenTest, BackAndForwardPointOutwardInBothDirections) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    ui::Application::setRightToLeft(rtl);
    auto screen = presentAndLoad(entry(rtl ? "chevrons-rtl" : "chevrons"));
    const auto shot = testsupport::snapshot(*window_ui_, rtl ? "web_screen_bar_rtl" : "web_screen_bar");
    ASSERT_FALSE(shot.empty());
    const auto back = screen->backwardButton->originIn(*root_->view());
    const auto forward = screen->forwardButton->originIn(*root_->view());
    ASSERT_TRUE(back && forward);
    // The bar mirrors: back and forward sit at the trailing edge either way,
    // each pointing away from the other.
    EXPECT_EQ(forward->first > back->first, !rtl);
    // Each chevron is read in the 30 by 30 square at its button's origin in the root view, which
    // the snapshot's pixels share.
    EXPECT_EQ(pointing(shot, static_cast<int>(back->first), static_cast<int>(back->second), 30),
              rtl ? Points::right : Points::left);
    EXPECT_EQ(pointing(shot, static_cast<int>(forward->first), static_cast<int>(forward->second), 30),
              rtl ? Points::left : Points::right);
    tapClose(screen);
  }
  // Put back after the loop so later tests lay out left to right.
  ui::Application::setRightToLeft(false);
}

}  // namespace
