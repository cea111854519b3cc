#include "platform/web/WebsiteDataStore.hpp"

#include <webkit/webkit.h>

#include <cstdio>

#include "platform/data/Paths.hpp"
#include "platform/web/CookieStore.hpp"
#include "platform/web/GRef.hpp"

namespace web {

struct WebsiteDataStore::State {
  GRef<WebKitNetworkSession> session;
  std::unique_ptr<CookieStore> cookies;
};

WebsiteDataStore& WebsiteDataStore::defaultStore() {
  // Deliberately leaked: the session must outlive every web view, including
  // ones torn down during process exit.
  static WebsiteDataStore* store = new WebsiteDataStore();
  return *store;
}

WebsiteDataStore::WebsiteDataStore() : state_(std::make_unique<State>()) {
  const auto dataDir = data::Paths::dataDirectory() / "WebKit";
  const auto cacheDir = data::Paths::cacheDirectory() / "WebKit";
  data::Paths::ensurePrivateDirectory(dataDir);
  data::Paths::ensurePrivateDirectory(cacheDir);
  state_->session = GRef<WebKitNetworkSession>::adopt(
      webkit_network_session_new(dataDir.c_str(), cacheDir.c_str()));

  // The cookie jar stays in memory. The jar only ever holds the open entry's
  // cookies, and those are saved in the user defaults whenever the entry
  // saves its state, so a jar on disk would keep nothing more for the next
  // launch; it would only make every swap write each cookie to disk (and
  // after a crash hand the next launch cookies that belong to nobody).
  state_->cookies = std::make_unique<CookieStore>(state_->session.get());

  // No page may save a file: the web views drop what they cannot show, and
  // a download that starts by any other way is stopped before it has a file.
  g_signal_connect(state_->session.get(), "download-started",
                   G_CALLBACK(+[](WebKitNetworkSession*, WebKitDownload* download, gpointer) {
                     std::fprintf(stderr, "A page asked to save a file; downloads are not offered.\n");
                     webkit_download_cancel(download);
                   }),
                   nullptr);
}

WebsiteDataStore::~WebsiteDataStore() = default;

CookieStore& WebsiteDataStore::httpCookieStore() { return *state_->cookies; }

WebKitNetworkSession* WebsiteDataStore::networkSession() const { return state_->session.get(); }

}  // namespace web
