#pragma once
// Presents web session screens over a plain root screen in a real window,
// with reachability fed by the test.
#include <mutex>

#include "managers/NetworkMonitorObserver.hpp"
#include "modules/web_screen/SpareWebView.hpp"
#include "modules/web_screen/WebScreen.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/web/WebView.hpp"
#include "support/display/Drivers.hpp"
#include "web/modules/web_screen/SwapFixture.hpp"

namespace webtest {

// Path updates on demand, delivered from the test's own thread.
class TestPathSource : public net::PathSource {
 public:
  void start(Delivery deliver) override {
    std::lock_guard lock(mutex_);
    deliver_ = std::move(deliver);
  }
  void cancel() override {
    std::lock_guard lock(mutex_);
    deliver_ = nullptr;
  }
  void push(net::PathStatus status) {
    Delivery deliver;
    {
      std::lock_guard lock(mutex_);
      deliver = deliver_;
    }
    if (deliver) deliver(net::Path{status});
  }

 private:
  std::mutex mutex_;
  Delivery deliver_;
};

class ScreenFixture : public SwapFixture {
 protected:
  static TestPathSource& paths() {
    static TestPathSource* source = [] {
      auto owned = std::make_unique<TestPathSource>();
      auto* raw = owned.get();
      NetworkMonitorObserver::shared().setPathSourceForTesting(std::move(owned));
      NetworkMonitorObserver::shared().startMonitoring();
      return raw;
    }();
    return *source;
  }

  static void setOnline(bool online) {
    paths().push(online ? net::PathStatus::satisfied : net::PathStatus::unsatisfied);
    testsupport::spinUntil([&] { return NetworkMonitorObserver::shared().isConnected() == online; }, 5s);
  }

  void SetUp() override {
    SwapFixture::SetUp();
    setOnline(true);
    root_ = std::make_shared<ui::ViewController>();
    window_ui_ = testsupport::makeShownWindow(root_);
  }

  void TearDown() override {
    if (root_->presentedViewController()) root_->dismiss(false);
    testsupport::spinUntil([&] { return SessionSwapCoordinator::shared().isIdle(); }, 10s);
    window_ui_.reset();
    root_.reset();
    SwapFixture::TearDown();
  }

  // Presents the screen for `model` as the main screen does.
  std::shared_ptr<WebScreen> present(const AppModel& model) {
    auto screen = std::make_shared<WebScreen>();
    screen->modalPresentationStyle = ui::PresentationStyle::OverFullScreen;
    screen->model = model;
    root_->present(screen, true);
    EXPECT_TRUE(testsupport::spinUntil([&] { return screen->isBeingShown(); }, 5s));
    if (screen->webView) watch(screen->webView->webKitView());
    return screen;
  }

  std::shared_ptr<WebScreen> presentAndLoad(const AppModel& model) {
    auto screen = present(model);
    EXPECT_TRUE(screen->webView);
    if (screen->webView) {
      EXPECT_TRUE(waitFor(*screen->webView, *model.url));
    }
    return screen;
  }

  // Waits for the view readied after the last close.
  std::shared_ptr<web::WebView> waitForSpare() {
    EXPECT_TRUE(testsupport::spinUntil([] { return SpareWebView::held() != nullptr; }, 10s))
        << "no spare after a close";
    return SpareWebView::held();
  }

  // Drops the readied view, if any, so that the next open makes its own.
  static void dropSpare() {
    if (SpareWebView::held()) SpareWebView::take({});
  }

  // Taps the close button and waits for the capture to end.
  void tapClose(const std::shared_ptr<WebScreen>& screen) {
    ASSERT_TRUE(screen->crossButton->tap());
    waitClosedAndCaptured();
  }

  // Waits until the entry's screen has gone and its capture has ended.
  void waitClosedAndCaptured() {
    ASSERT_TRUE(testsupport::spinUntil([&] { return root_->presentedViewController() == nullptr; }, 5s))
        << "the entry did not close";
    ASSERT_TRUE(testsupport::spinUntil([&] { return SessionSwapCoordinator::shared().isIdle(); }, 15s));
    EXPECT_TRUE(allCookies().empty()) << "the store must be empty after a close";
  }

  std::shared_ptr<ui::ViewController> root_;
  std::unique_ptr<ui::Window> window_ui_;
};

}  // namespace webtest
