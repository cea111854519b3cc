#include "modules/web_screen/SpareWebView.hpp"

#include <vector>

#include "modules/web_screen/SessionSwapCoordinator.hpp"
#include "platform/web/CookieStore.hpp"
#include "platform/web/WebView.hpp"
#include "platform/web/WebsiteDataStore.hpp"

namespace {

struct Held {
  std::shared_ptr<web::WebView> spare;
  // Bumped by every open: a preparation begun before it is stale.
  unsigned opens = 0;
  // Views handed out for entries; a spare waits until each has ended.
  std::vector<std::weak_ptr<web::WebView>> handedOut;
};

Held& holder() {
  // Never freed: a view torn down during process exit would outlive the engine.
  static Held* state = new Held();
  return *state;
}

bool everyHandedOutPageIsGone() {
  auto& views = holder().handedOut;
  std::erase_if(views, [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : views)
    if (auto view = weak.lock(); view && !view->pageIsGone()) return false;
  return true;
}

}  // namespace

void SpareWebView::prepareAfter(const std::shared_ptr<web::WebView>& closed) {
  if (holder().spare) return;
  const unsigned opens = holder().opens;
  auto stillWanted = [opens] { return holder().opens == opens && !holder().spare; };
  auto whenEnded = [stillWanted] {
    // After every swap step queued so far, so the capture is all done.
    SessionSwapCoordinator::shared().whenIdle([stillWanted] {
      if (!stillWanted() || !everyHandedOutPageIsGone()) return;
      web::WebsiteDataStore::defaultStore().httpCookieStore().getAllCookies(
          [stillWanted](std::vector<web::HTTPCookie> left) {
            if (!left.empty() || !stillWanted() || !SessionSwapCoordinator::shared().isIdle() ||
                !everyHandedOutPageIsGone())
              return;
            auto view = std::make_shared<web::WebView>();
            view->startWebProcess();
            holder().spare = std::move(view);
          });
    });
  };
  // A page that never ends (its capture ran out of time and the screen let
  // it go) leaves the next open to make its own view.
  if (closed)
    closed->endPage(whenEnded);
  else
    whenEnded();
}

std::shared_ptr<web::WebView> SpareWebView::take(web::WebViewConfiguration configuration) {
  auto& state = holder();
  ++state.opens;
  auto view = std::move(state.spare);
  state.spare.reset();
  if (view && !view->hasLostWebProcess() && view->hasLoadedNothing() && !view->hasEnded())
    view->setConfiguration(std::move(configuration));
  else
    view = std::make_shared<web::WebView>(std::move(configuration));
  state.handedOut.push_back(view);
  return view;
}

std::shared_ptr<web::WebView> SpareWebView::held() { return ::holder().spare; }
