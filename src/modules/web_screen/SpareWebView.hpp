#pragma once
#include <memory>

#include "platform/web/WebViewConfiguration.hpp"

namespace web {
class WebView;
}

// One web view kept ready for the next entry to open, its web process already
// running, so that an open costs a page load rather than a process start. It
// is made only when nothing of an earlier visit can reach it: the closed
// page's process is gone, no entry is open or being swapped in, and the
// cookie store is empty. It has loaded nothing, so it carries nothing of any
// entry; the open gives it the entry's scripts. At most one is held.
class SpareWebView {
 public:
  // Makes the spare once `closed` (the page just closed; null when none)
  // has ended and the store is empty, unless an entry opens first.
  static void prepareAfter(const std::shared_ptr<web::WebView>& closed);

  // The view for the entry being opened: the spare, given `configuration`,
  // or a new view when none is held or its process has gone.
  static std::shared_ptr<web::WebView> take(web::WebViewConfiguration configuration);

  // The spare held now (null when none).
  static std::shared_ptr<web::WebView> held();
};
