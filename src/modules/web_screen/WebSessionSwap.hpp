#pragma once
#include <chrono>
#include <functional>
#include <memory>

#include "managers/AppModel.hpp"
#include "platform/web/URLRequest.hpp"
#include "platform/web/WebViewConfiguration.hpp"

class UserDefaultsManager;
namespace web {
class WebView;
}

// Moves one entry's logged-in state into the shared website data store when
// its screen opens and out again when it closes. Every step runs through the
// SessionSwapCoordinator, so no two entries' states ever meet in the store,
// and every step has a deadline, so no page can hold up the entries after it.
class WebSessionSwap {
 public:
  // How long a capture may take before the next entry goes on without it.
  static constexpr std::chrono::milliseconds kCaptureBound{5000};
  // How long the page gets to hand over its local storage at a close.
  static constexpr std::chrono::milliseconds kScriptBound{2000};

  // The clear and refill scripts for a visit of the entry: both run in the
  // first document of each origin the visit loads; the refill only in
  // documents of the origin the storage was captured from.
  static web::WebViewConfiguration configurationFor(const AppModel& model,
                                                    UserDefaultsManager& defaults);

  // The entry's cookies on their way into the store. The page loads once
  // they are in and its view has been given; from the giving on, the entry
  // is the open visit.
  class Restore {
   public:
    void loadIn(std::shared_ptr<web::WebView> view, web::URLRequest request);

   private:
    friend class WebSessionSwap;
    struct State;
    std::shared_ptr<State> state_;
  };

  // Empties the cookie store of whatever an earlier visit left behind and
  // puts the entry's cookies in, after every swap step queued before it.
  // Asked for before the view is made, so that the store works while the
  // screen is built.
  static Restore restoreCookies(const AppModel& model, UserDefaultsManager& defaults);

  // restoreCookies and loadIn in one.
  static void restoreAndLoad(const AppModel& model, UserDefaultsManager& defaults,
                             std::shared_ptr<web::WebView> view, web::URLRequest request);

  // Saves the open visit's cookies and local storage as they are now, so
  // that a crash keeps the entry's login as of its last finished page load.
  static void checkpoint(const AppModel& model, UserDefaultsManager& defaults,
                         std::shared_ptr<web::WebView> view);

  // Saves the page's local storage, ends the page, then saves every cookie
  // of the store under the entry and leaves the store empty. `finished` runs
  // at the very end, or once the capture has run out of time.
  static void capture(const AppModel& model, UserDefaultsManager& defaults,
                      std::shared_ptr<web::WebView> view, std::function<void()> finished = {});

  // The visit is over without a capture (closed from the no-connection
  // alert): whatever it left in the store is cleared by the next restore.
  static void forget(const std::shared_ptr<web::WebView>& view);

  // Captures the open visit, if there is one, as its close button would
  // (the application is ending). `finished` runs once every pending swap
  // step is done or has run out of time.
  static void captureOpenVisit(std::function<void()> finished);
};
