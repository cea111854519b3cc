#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/NavigationDelegate.hpp"
#include "platform/web/ScriptResult.hpp"
#include "platform/web/URLRequest.hpp"
#include "platform/web/WebViewConfiguration.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
namespace Gtk {
class Widget;
}

namespace web {

class WebsiteDataStore;

// A browser view on the shared default website data store. Owns its
// WebKitWebView; results of requests that arrive after the view is gone are
// dropped. Page dialogs (alert, confirm, prompt, leave-page questions) never
// show and answer at once: returned, declined, null and leave. A page's
// scripts may set cookies in bursts of a few hundred and a few hundred a
// second; writes past that are dropped (said once on standard error), so
// that no page can bury the shared network process in work.
class WebView {
 public:
  explicit WebView(WebViewConfiguration configuration = {});
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  // The widget to place in a window (ui::View::hosting takes gtkWidget()).
  GtkWidget* gtkWidget() const;
  Gtk::Widget& widget() const;

  void load(const URLRequest& request);
  bool canGoBack() const;
  bool canGoForward() const;
  void goBack();
  void goForward();
  void reload();
  void stopLoading();
  bool isLoading() const;

  // Ends the page for good: its web process goes away, so none of its
  // scripts, timers or requests can run any more (nor its unload handlers).
  // `ended` runs on the main thread once the process is gone and answers to
  // requests the page had already sent have had kRequestsSettle to arrive
  // (at once when no page ever ran). The view loads nothing afterwards.
  static constexpr std::chrono::milliseconds kRequestsSettle{300};
  void endPage(std::function<void()> ended);
  bool hasEnded() const;
  // True once the page has gone for good after endPage (not while its
  // requests still settle).
  bool pageIsGone() const { return end_ == End::ended; }

  // A view made ahead of the visit it is for. Starts its web process now by
  // running a trivial script in its empty document, so that the first load
  // need not wait for a process; unlike loading a blank page, this puts
  // nothing in its history.
  void startWebProcess();
  // True once the process started that way has answered.
  bool hasStartedWebProcess() const { return processStarted_; }
  // True until the view is asked to load anything.
  bool hasLoadedNothing() const { return !everLoaded_; }
  // True once the view's web process has gone by itself (crashed, killed).
  bool hasLostWebProcess() const { return processLost_; }
  // Gives a view that has loaded nothing the scripts of its visit; they run
  // from its first document on. Ignored once the view has loaded.
  void setConfiguration(WebViewConfiguration configuration);

  // The address shown (may be that of a load not yet committed).
  std::string url() const;
  // The origin of the document now in the top frame; empty before any commit.
  std::string committedOrigin() const { return committedOrigin_; }
  std::string title() const;

  // nullopt restores the engine's own user agent.
  void setCustomUserAgent(const std::optional<std::string>& userAgent);
  std::optional<std::string> customUserAgent() const { return customUserAgent_; }
  // The agent the engine sends now (custom or its own).
  std::string userAgent() const;

  void setAllowsBackForwardNavigationGestures(bool allowed);
  bool allowsBackForwardNavigationGestures() const;

  void setNavigationDelegate(std::weak_ptr<NavigationDelegate> delegate);

  // Keeps, from the next document on, the top document's local storage as
  // the page last wrote it (through setItem, removeItem or clear), so that
  // it is known even once the page can no longer be asked: its process gone
  // with the application. Call before the first load.
  void keepLocalStorageAsWritten();
  struct WrittenStorage {
    // An object of texts, as a script reading the storage gives it.
    ScriptResult storage;
    // The origin of the document that wrote it.
    std::string origin;
  };
  // Nothing before a document has started since keepLocalStorageAsWritten.
  std::optional<WrittenStorage> localStorageAsWritten() const;

  // Runs a script in the top frame's document; the completion runs on the
  // main thread, never after the view is gone.
  void evaluateJavaScript(const std::string& script,
                          std::function<void(ScriptResult)> completion);

  // Whether a script of any of its documents has set a cookie; known by
  // the time the page answers a script run after the write.
  bool scriptsWroteCookies() const { return scriptsWroteCookies_; }
  // The cookies the top document's scripts see now, as name and value,
  // its own writes included; none where its scripts may not read cookies.
  void cookiesInPage(std::function<void(std::vector<std::pair<std::string, std::string>>)> completion);

  WebsiteDataStore& websiteDataStore() const;
  const WebViewConfiguration& configuration() const { return configuration_; }

  // For the web layer and tests only.
  WebKitWebView* webKitView() const;

 private:
  struct Signals;
  void installUserScripts();
  // In the page's own world when `world` is null.
  void evaluateInWorld(const std::string& script, const char* world, std::function<void(ScriptResult)> completion);
  void loadChanged(int event);
  void loadFailed(int event, const NavigationError& error);
  void pageGone();
  void endSettled();
  void startTimeout(std::chrono::milliseconds interval);
  void cancelTimeout();

  WebViewConfiguration configuration_;
  std::unique_ptr<Signals> signals_;
  std::optional<std::string> customUserAgent_;
  std::weak_ptr<NavigationDelegate> delegate_;
  void storageWritten(const std::string& message);
  nlohmann::json writtenStorage_ = nlohmann::json::object();
  std::optional<std::string> writtenOrigin_;
  bool toldOfFlood_ = false;
  bool scriptsWroteCookies_ = false;
  std::string committedOrigin_;
  // Origins whose first document of this visit has been committed.
  std::vector<std::string> originsSeen_;
  unsigned timeoutSource_ = 0;
  unsigned settleSource_ = 0;
  enum class End { running, ending, settling, ended };
  End end_ = End::running;
  bool failedLoad_ = false;
  bool everLoaded_ = false;
  bool processLost_ = false;
  bool processStarted_ = false;
  bool committed_ = false;
  // The view's first load, kept until a page is committed.
  std::optional<URLRequest> firstRequest_;
  bool firstLoadRetried_ = false;
  // Lets late callbacks find out the view is gone.
  std::shared_ptr<WebView*> alive_;
};

}  // namespace web
