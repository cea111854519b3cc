#pragma once
#include <string>

namespace web {

class WebView;

struct NavigationError {
  std::string domain;
  int code = 0;
  std::string message;
  // The load was stopped (stopLoading, the request timeout, a newer load).
  bool cancelled = false;
};

// Told about the top frame's loads. Held weakly by the web view.
class NavigationDelegate {
 public:
  virtual ~NavigationDelegate() = default;
  // The top frame's new document has begun: its response is in.
  virtual void didCommitNavigation(WebView&) {}
  // The document and everything it loads are done.
  virtual void didFinishNavigation(WebView&) {}
  // The load failed after its document had been committed.
  virtual void didFailNavigation(WebView&, const NavigationError&) {}
  // The load failed before anything was committed (no such host, refused...).
  virtual void didFailProvisionalNavigation(WebView&, const NavigationError&) {}
};

}  // namespace web
