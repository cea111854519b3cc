// The first open after launch: the main screen, drawn and left idle, readies
// the view that the first tapped entry then opens on.
#include "managers/NetworkMonitorObserver.hpp"
#include "modules/web_screen/SessionSwapCoordinator.hpp"
#include "modules/web_screen/SpareWebView.hpp"
#include "modules/web_screen/WebScreen.hpp"
#include "platform/web/WebView.hpp"
#include "ui/modules/main/MainScreenFixture.hpp"
#include "web/support/AccountSite.hpp"

namespace {

using namespace std::chrono_literals;

// Reuses the main-screen fixture as it is, with its store, its `main` and openMainScreen.
class FirstOpenSpareTest : public mainscreen::MainScreen {};

TEST_F(FirstOpenSpareTest, TheIdleMainScreenReadiesTheFirstOpensView) {
  webtest::LoopbackServer server;
  webtest::serveAccountSite(server);
  NetworkMonitorObserver::shared().startMonitoring();
  store().add(AppModel{std::nullopt, "Telegram", "First", "Telegram", server.url("/home")});
  // A single entry is stored before the main screen opens, and nothing is readied yet.
  ASSERT_EQ(SpareWebView::held(), nullptr) << "nothing is readied before the main screen shows";

  openMainScreen();
  ASSERT_TRUE(testsupport::spinUntil([] { return SpareWebView::held() != nullptr; }, 10s))
      << "the idle main screen readied no view";
  auto spare = SpareWebView::held();
  // The readied view must start its web process without recording any history.
  ASSERT_TRUE(testsupport::spinUntil([&] { return spare->hasStartedWebProcess(); }, 10s));
  EXPECT_FALSE(spare->canGoBack());

  ASSERT_TRUE(main->collectionView->tapItem(0));
  std::shared_ptr<WebScreen> screen;
  ASSERT_TRUE(testsupport::spinUntil([&] {
    screen = std::dynamic_pointer_cast<WebScreen>(main->presentedViewController());
    return screen && screen->isBeingShown();
  }, 5s));
  // The first open must reuse the very view that was readied, not a new one.
  EXPECT_EQ(screen->webView, spare) << "the first open made its own view";
  // Dropping the test's own reference leaves the screen holding the view.
  spare.reset();
  ASSERT_TRUE(testsupport::spinUntil(
      [&] { return screen->webView->url() == server.url("/home") && !screen->webView->isLoading(); }, 15s));
  EXPECT_FALSE(screen->webView->canGoBack()) << "the readied view left a page to go back to";
  // Exactly one request for /home means the readied view did not load the page beforehand.
  EXPECT_EQ(server.requestsFor("/home").size(), 1u);

  ASSERT_TRUE(screen->crossButton->tap());
  ASSERT_TRUE(testsupport::spinUntil([&] { return main->presentedViewController() == nullptr; }, 5s));
  // Waits for the coordinator to go idle after the close before releasing the screen.
  ASSERT_TRUE(testsupport::spinUntil([] { return SessionSwapCoordinator::shared().isIdle(); }, 15s));
  screen.reset();
}

}  // namespace
