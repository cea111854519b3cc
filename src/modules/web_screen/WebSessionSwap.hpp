#pragma once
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
// its screen opens and out again when it closes. Both run as steps of the
// SessionSwapCoordinator, so no two entries' states ever meet in the store.
class WebSessionSwap {
 public:
  // The clear and refill scripts for a visit of the entry: both run in the
  // first document of each origin the visit loads; the refill only in
  // documents of the origin the storage was captured from.
  static web::WebViewConfiguration configurationFor(const AppModel& model,
                                                    UserDefaultsManager& defaults);

  // Empties the cookie store of whatever an earlier visit left behind, puts
  // the entry's cookies in, and only then loads the page.
  static void restoreAndLoad(const AppModel& model, UserDefaultsManager& defaults,
                             std::shared_ptr<web::WebView> view, web::URLRequest request);

  // Saves the page's local storage, then every cookie of the store, under
  // the entry, and leaves the store empty. `finished` runs at the very end.
  static void capture(const AppModel& model, UserDefaultsManager& defaults,
                      std::shared_ptr<web::WebView> view, std::function<void()> finished = {});
};
