#pragma once
#include <memory>

typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace web {

class CookieStore;

// The one persistent website data store of the process: every web view loads
// through it, so cookies and site data are shared by all of them. Site data
// survives relaunches; the cookie jar lives in memory for the process. Data lives under the product's data folder ("WebKit"), caches
// under its cache folder. Made on first use, on the main thread, never released.
class WebsiteDataStore {
 public:
  static WebsiteDataStore& defaultStore();

  CookieStore& httpCookieStore();

  // For the web layer only: the session a WebKitWebView is constructed with.
  WebKitNetworkSession* networkSession() const;

  WebsiteDataStore(const WebsiteDataStore&) = delete;
  WebsiteDataStore& operator=(const WebsiteDataStore&) = delete;

 private:
  WebsiteDataStore();
  ~WebsiteDataStore();

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace web
