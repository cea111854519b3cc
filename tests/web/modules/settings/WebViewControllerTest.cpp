/*
 * Tests the settings web screen, presented over a shown root screen, against the fixture's
 * loopback server. Each case presents a WebViewController with or without an address and checks
 * the spinner, the layout, the requests that reach the server and the cookie store. SetUp builds
 * the root and its window after the fixture is ready. TearDown dismisses any open screen before
 * the window and root are released, and the fixture is torn down last.
 */
#include "modules/settings/WebViewController.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/web/WebView.hpp"
#include "support/display/Drivers.hpp"
#include "web/support/WebFixture.hpp"

namespace {

using namespace std::chrono_literals;

class WebViewControllerTest : public webtest::WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    root_ = std::make_shared<ui::ViewController>();
    window_ui_ = testsupport::makeShownWindow(root_);
  }
  void TearDown() override {
    // Dismissing without animation, then spinning 100 ms, lets the main loop finish the dismissal
    // while the window still exists.
    if (root_->presentedViewController()) root_->dismiss(false);
    testsupport::spinFor(100ms);
    window_ui_.reset();
    root_.reset();
    WebFixture::TearDown();
  }

  // As the settings screen does: default presentation style.
  std::shared_ptr<WebViewController> present(std::optional<std::string> url) {
    auto screen = std::make_shared<WebViewController>();
    watch(screen->webView->webKitView());
    screen->url = std::move(url);
    // The address is set before presenting, so the screen's set-up already sees it. A screen that
    // never shows within 5 s is recorded as a failure but still returned.
    root_->present(screen, true);
    EXPECT_TRUE(testsupport::spinUntil([&] { return screen->isBeingShown(); }, 5s));
    return screen;
  }

  static bool waitFor(web::WebView& view, const std::string& url) {
    // A matching address alone is not enough: loading must also have stopped.
    return testsupport::spinUntil([&] { return view.url() == url && !view.isLoading(); }, 15s);
  }

  std::shared_ptr<ui::ViewController> root_;
  std::unique_ptr<ui::Window> window_ui_;
};

TEST_F(WebViewControllerTest, WithoutAnAddressTheScreenStaysEmpty) {
  auto screen = present(std::nullopt);
  testsupport::spinFor(300ms);
  // With no address, no host view or spinner is added and no request reaches the server.
  EXPECT_EQ(screen->webViewHost(), nullptr);
  EXPECT_EQ(screen->spiner->superview(), nullptr);
  EXPECT_TRUE(screen->view()->subviews().empty());
  EXPECT_EQ(screen->webView->url(), "");
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(WebViewControllerTest, ThePageFillsTheScreenAndTheSpinnerStopsOnceForGood) {
  server.page("/terms", "<a id='next' href='/privacy'>privacy</a><p id='here'>terms</p>");
  server.page("/privacy", "<p>privacy</p>");
  auto screen = std::make_shared<WebViewController>();
  watch(screen->webView->webKitView());
  screen->url = server.url("/terms");
  // Loading the view before presenting lets the spinner be checked before any load can finish.
  screen->view();  // set-up starts it, before the page can have loaded
  EXPECT_TRUE(screen->spiner->isAnimating());
  root_->present(screen, true);
  EXPECT_TRUE(screen->webView->allowsBackForwardNavigationGestures());
  ASSERT_TRUE(waitFor(*screen->webView, server.url("/terms")));
  ASSERT_TRUE(testsupport::spinUntil([&] { return !screen->spiner->isAnimating(); }));
  EXPECT_TRUE(screen->spiner->isHidden());
  ASSERT_TRUE(testsupport::waitUntilStill(*window_ui_));
  // The sizes are compared only once the window is still, so an open animation does not skew them.
  EXPECT_EQ(screen->webViewHost()->size(), screen->view()->size());
  testsupport::snapshot(*window_ui_, "document_web_view");

  // Moving inside the page and on to another page shows no spinner.
  evaluate(*screen->webView, "location.hash = 'here'");
  // The hash change stays in the same document, while the click loads another page. Neither turns
  // the spinner back on.
  evaluate(*screen->webView, "document.getElementById('next').click()");
  ASSERT_TRUE(waitFor(*screen->webView, server.url("/privacy")));
  EXPECT_FALSE(screen->spiner->isAnimating());
  EXPECT_TRUE(screen->webView->canGoBack());
}

TEST_F(WebViewControllerTest, AFirstLoadThatFailsBeforeCommittingLeavesTheSpinnerTurning) {
  // The server is a temporary that is destroyed at the end of this statement, so the address
  // points at a server that no longer exists.
  const auto gone = std::make_unique<webtest::LoopbackServer>()->url("/terms");
  auto screen = std::make_shared<WebViewController>();
  watch(screen->webView->webKitView());
  const auto ended = countEndedLoads(*screen->webView);
  screen->url = gone;
  root_->present(screen, true);
  // After the one failed load ends, a further 300 ms gives any late spinner stop time to show.
  ASSERT_TRUE(testsupport::spinUntil([&] { return *ended == 1; }, 10s));
  testsupport::spinFor(300ms);
  EXPECT_TRUE(screen->spiner->isAnimating());
}

TEST_F(WebViewControllerTest, CookiesThePageSetsLandInTheSharedStore) {
  server.on("/privacy", [](const webtest::Request&) {
    return webtest::Response{200, "text/html", "<p>privacy</p>", {{"Set-Cookie", "consent=yes; Path=/"}}};
  });
  auto screen = present(server.url("/privacy"));
  ASSERT_TRUE(waitFor(*screen->webView, server.url("/privacy")));
  const auto cookies = allCookies();
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].name, "consent");
}

}  // namespace
