#include "platform/web/WebView.hpp"

#include <gtkmm/widget.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <iostream>
#include <vector>

#include "platform/web/GRef.hpp"
#include "platform/web/SecurityOrigin.hpp"
#include "platform/web/UserScriptComposer.hpp"
#include "platform/web/WebsiteDataStore.hpp"

namespace web {

struct WebView::Signals {
  GRef<WebKitWebView> view;
  GRef<WebKitUserContentManager> content;
  GRef<WebKitSettings> settings;
  GRef<GCancellable> cancellable;
  gulong loadChanged = 0;
  gulong loadFailed = 0;
  gulong scriptDialog = 0;
  gulong processTerminated = 0;
  gulong resourceStarted = 0;
  gulong storageMessage = 0;
  gulong floodMessage = 0;
  // Requests of the page that have not come back yet.
  std::shared_ptr<int> loadsInFlight = std::make_shared<int>(0);
  bool loadsInFlightAtEnd = false;
  gulong decidePolicy = 0;
  bool timedOut = false;
  // Told once the page has ended after endPage.
  std::vector<std::function<void()>> whenEnded;
};

namespace {

NavigationError errorFrom(const GError* error) {
  NavigationError result;
  if (!error) return result;
  result.domain = g_quark_to_string(error->domain);
  result.code = error->code;
  result.message = error->message ? error->message : "";
  result.cancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
  return result;
}

struct Evaluation {
  std::weak_ptr<WebView*> alive;
  std::function<void(ScriptResult)> completion;
};

ScriptResult resultFrom(JSCValue* value, const GError* error) {
  ScriptResult result;
  if (error) {
    result.error = error->message ? error->message : "script failed";
    // What the engine says when no value came back at all: the page's
    // process went away with the request unanswered.
    result.pageGone = g_error_matches(error, WEBKIT_JAVASCRIPT_ERROR, WEBKIT_JAVASCRIPT_ERROR_INVALID_RESULT);
    return result;
  }
  if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value)) return result;
  GCharPtr json(jsc_value_to_json(value, 0));
  if (json) {
    result.json = json.get();
    auto parsed = nlohmann::json::parse(json.get(), nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_discarded()) result.value = std::move(parsed);
  }
  return result;
}

// Page dialogs never show: they answer at once, as if nobody were there to
// see them. An alert just returns, a question is declined, a prompt gives
// nothing, and a page asking to be left is left. A dialog that waited for
// an answer would hold its page (and everything waiting on that page) for
// as long as nobody answers.
void answerAtOnce(WebKitScriptDialog* dialog) {
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: webkit_script_dialog_confirm_set_confirmed(dialog, FALSE); break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: break;  // not confirmed: the page gets null
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: webkit_script_dialog_confirm_set_confirmed(dialog, TRUE); break;
  }
}

bool isAttachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
  char* disposition = nullptr;
  if (!headers || !soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) return false;
  const bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return attachment;
}

// The view never downloads: a response it cannot show, or one that asks to
// be saved as a file, is dropped and the page stays where it was.
gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (webkit_response_policy_decision_is_mime_type_supported(response) &&
      !isAttachment(webkit_response_policy_decision_get_response(response)))
    webkit_policy_decision_use(decision);
  else
    webkit_policy_decision_ignore(decision);
  return TRUE;
}

constexpr const char* kStorageChannel = "brindlecoveLocalStorage";

// Runs in every top document after the visit's own scripts, in the page's
// own world (the page's writes go through its Storage prototype there):
// tells the whole storage once, then each write as it happens, before the
// write returns, so that a page ended right after a write has already said
// it. It keeps the functions it needs from before any script of the page,
// so a page that replaces them later cannot change what is told.
constexpr const char* kStorageReporter = R"JS((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.brindlecoveLocalStorage;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const proto = Storage.prototype;
  const length = Object.getOwnPropertyDescriptor(proto, 'length').get;
  const key = proto.key, getItem = proto.getItem;
  const stringify = JSON.stringify, text = String, origin = location.origin;
  let store = null;
  try { store = window.localStorage; } catch (e) { return; }
  const whole = () => {
    const all = {};
    const count = length.call(store);
    for (let i = 0; i < count; ++i) { const k = key.call(store, i); all[k] = getItem.call(store, k); }
    return all;
  };
  post(stringify({origin, whole: whole()}));
  const tell = (name, change) => {
    const original = proto[name];
    proto[name] = function (...args) {
      const result = original.apply(this, args);
      if (this === store) post(stringify(Object.assign({origin}, change(args))));
      return result;
    };
  };
  tell('setItem', ([k]) => ({set: [text(k), getItem.call(store, text(k))]}));
  tell('removeItem', ([k]) => ({remove: text(k)}));
  tell('clear', () => ({whole: {}}));
})();)JS";

constexpr const char* kFloodChannel = "brindlecoveCookieFlood";

// Every cookie a script sets is a request to the one network process that
// all pages share, handled in order: a page writing thousands at once
// keeps it busy for seconds, and the next entry's page waits behind them.
// Script writes are therefore let through at a steady rate with room for
// bursts far beyond what a site needs; past that they are dropped, and the
// view is told once. It is also told of the first write it let through.
constexpr const char* kCookieBudget = R"JS((() => {
  const cookie = Object.getOwnPropertyDescriptor(Document.prototype, 'cookie');
  if (!cookie || !cookie.set) return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.brindlecoveCookieFlood;
  const tell = channel ? channel.postMessage.bind(channel) : () => {};
  const now = performance.now.bind(performance), min = Math.min;
  const burst = 500, perMillisecond = 0.25;
  let left = burst, last = now(), told = false, wrote = false;
  Object.defineProperty(Document.prototype, 'cookie', {
    configurable: true,
    enumerable: cookie.enumerable,
    get: cookie.get,
    set(value) {
      const at = now();
      left = min(burst, left + (at - last) * perMillisecond);
      last = at;
      if (left >= 1) {
        left -= 1;
        if (!wrote) { wrote = true; tell('wrote'); }
        return cookie.set.call(this, value);
      }
      if (!told) { told = true; tell('dropped'); }
    },
  });
})();)JS";

// The engine keeps a hidden, zero-size text view inside its view to turn
// keys into editing commands (it forwards keys to it; it never needs the
// focus). Left focusable, Tab out of a page's last control lands in it and
// stays there, since a text view takes Tab as text: the keyboard could
// never leave the page again.
void keepHiddenPartsOutOfTabOrder(GtkWidget* view) {
  for (auto* child = gtk_widget_get_first_child(view); child; child = gtk_widget_get_next_sibling(child))
    if (GTK_IS_TEXT_VIEW(child)) gtk_widget_set_can_focus(child, FALSE);
}

bool isTab(guint keyval) { return keyval == GDK_KEY_Tab || keyval == GDK_KEY_ISO_Left_Tab || keyval == GDK_KEY_KP_Tab; }

// Tab past a page's last control: the page hands the focus on to the next
// control of the window, and then the engine gives the same key back to the
// window as one the page did not handle, which would move the focus once
// more and skip a control. The Tab keys sent to the page are remembered, and
// one that comes back after the focus has left the view is dropped. Lives as
// long as the view's widget, as its data.
class TabHandBack {
 public:
  explicit TabHandBack(GtkWidget* view) : view_(view) {
    g_weak_ref_init(&root_, nullptr);
    auto* sent = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(sent, GTK_PHASE_CAPTURE);
    g_signal_connect(sent, "key-pressed", G_CALLBACK(+[](GtkEventControllerKey* keys, guint keyval, guint,
                                                        GdkModifierType, gpointer self) {
      if (isTab(keyval)) static_cast<TabHandBack*>(self)->remember(
                             gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(keys)));
      return FALSE;
    }), this);
    gtk_widget_add_controller(view, sent);
    g_signal_connect(view, "notify::root", G_CALLBACK(+[](GtkWidget* widget, GParamSpec*, gpointer self) {
      static_cast<TabHandBack*>(self)->watch(gtk_widget_get_root(widget));
    }), this);
  }
  ~TabHandBack() {
    watch(nullptr);
    for (auto* event : sent_) gdk_event_unref(event);
    g_weak_ref_clear(&root_);
  }

 private:
  // A page that moves the focus within itself never gives its Tab back, so
  // only the latest few are kept.
  static constexpr std::size_t kKept = 8;

  void remember(GdkEvent* event) {
    if (!event || std::find(sent_.begin(), sent_.end(), event) != sent_.end()) return;
    if (sent_.size() == kKept) {
      gdk_event_unref(sent_.front());
      sent_.erase(sent_.begin());
    }
    sent_.push_back(gdk_event_ref(event));
  }

  // True when `event` is a Tab the page gave back after it had already
  // handed the focus out of the view.
  bool alreadyMoved(GtkRoot* root, GdkEvent* event) {
    auto found = std::find(sent_.begin(), sent_.end(), event);
    if (found == sent_.end()) return false;
    gdk_event_unref(*found);
    sent_.erase(found);
    auto* focus = gtk_root_get_focus(root);
    return !focus || (focus != view_ && !gtk_widget_is_ancestor(focus, view_));
  }

  void watch(GtkRoot* root) {
    if (auto* old = static_cast<GtkWidget*>(g_weak_ref_get(&root_))) {
      if (onRoot_) gtk_widget_remove_controller(old, onRoot_);
      g_object_unref(old);
    }
    onRoot_ = nullptr;
    g_weak_ref_set(&root_, root);
    if (!root) return;
    onRoot_ = gtk_event_controller_key_new();
    gtk_event_controller_set_propagation_phase(onRoot_, GTK_PHASE_CAPTURE);
    g_signal_connect(onRoot_, "key-pressed", G_CALLBACK(+[](GtkEventControllerKey* keys, guint keyval, guint,
                                                           GdkModifierType, gpointer self) {
      auto* controller = GTK_EVENT_CONTROLLER(keys);
      if (!isTab(keyval)) return FALSE;
      return static_cast<TabHandBack*>(self)->alreadyMoved(GTK_ROOT(gtk_event_controller_get_widget(controller)),
                                                            gtk_event_controller_get_current_event(controller))
                 ? TRUE
                 : FALSE;
    }), this);
    gtk_widget_add_controller(GTK_WIDGET(root), onRoot_);
  }

  GtkWidget* view_;
  GWeakRef root_;
  GtkEventController* onRoot_ = nullptr;
  std::vector<GdkEvent*> sent_;
};

void keepTabMovingOnce(GtkWidget* view) {
  g_object_set_data_full(G_OBJECT(view), "brindlecove-tab-hand-back", new TabHandBack(view),
                         [](gpointer state) { delete static_cast<TabHandBack*>(state); });
}

}  // namespace

WebView::WebView(WebViewConfiguration configuration)
    : configuration_(std::move(configuration)),
      signals_(std::make_unique<Signals>()),
      alive_(std::make_shared<WebView*>(this)) {
  auto& store = WebsiteDataStore::defaultStore();
  signals_->content = GRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  signals_->settings = GRef<WebKitSettings>::adopt(webkit_settings_new());
  signals_->cancellable = GRef<GCancellable>::adopt(g_cancellable_new());
  signals_->view = GRef<WebKitWebView>::ref(WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "network-session", store.networkSession(), "user-content-manager",
      signals_->content.get(), "settings", signals_->settings.get(), nullptr)));
  keepHiddenPartsOutOfTabOrder(GTK_WIDGET(signals_->view.get()));
  keepTabMovingOnce(GTK_WIDGET(signals_->view.get()));
  installUserScripts();
  signals_->floodMessage = g_signal_connect(
      signals_->content.get(), (std::string("script-message-received::") + kFloodChannel).c_str(),
      G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* message, gpointer self) {
        auto* view = static_cast<WebView*>(self);
        GCharPtr said(jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr);
        if (said && std::string_view(said.get()) == "wrote") {
          view->scriptsWroteCookies_ = true;
          return;
        }
        if (view->toldOfFlood_) return;
        view->toldOfFlood_ = true;
        std::cerr << "The page at " << view->url()
                  << " set cookies faster than the network process can take them; the writes past that were "
                     "dropped."
                  << std::endl;
      }),
      this);
  webkit_user_content_manager_register_script_message_handler(signals_->content.get(), kFloodChannel, nullptr);

  signals_->decidePolicy =
      g_signal_connect(signals_->view.get(), "decide-policy", G_CALLBACK(decidePolicy), nullptr);
  signals_->loadChanged = g_signal_connect(
      signals_->view.get(), "load-changed",
      G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        static_cast<WebView*>(self)->loadChanged(event);
      }),
      this);
  signals_->loadFailed = g_signal_connect(
      signals_->view.get(), "load-failed",
      G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gchar*, GError* error, gpointer self) {
        static_cast<WebView*>(self)->loadFailed(event, errorFrom(error));
        // Handled: no engine error page. A failed page stays as it was, and
        // no error document is committed under the failed address's origin.
        return TRUE;
      }),
      this);
  signals_->scriptDialog = g_signal_connect(
      signals_->view.get(), "script-dialog", G_CALLBACK(+[](WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
        answerAtOnce(dialog);
        return TRUE;
      }),
      nullptr);
  signals_->resourceStarted = g_signal_connect_data(
      signals_->view.get(), "resource-load-started",
      G_CALLBACK(+[](WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*, gpointer data) {
        auto& count = *static_cast<std::shared_ptr<int>*>(data);
        ++*count;
        g_signal_connect_data(
            resource, "finished", G_CALLBACK(+[](WebKitWebResource*, gpointer counter) {
              --**static_cast<std::shared_ptr<int>*>(counter);
            }),
            new std::shared_ptr<int>(count),
            [](gpointer counter, GClosure*) { delete static_cast<std::shared_ptr<int>*>(counter); },
            GConnectFlags(0));
      }),
      new std::shared_ptr<int>(signals_->loadsInFlight),
      [](gpointer counter, GClosure*) { delete static_cast<std::shared_ptr<int>*>(counter); }, GConnectFlags(0));
  signals_->processTerminated = g_signal_connect(
      signals_->view.get(), "web-process-terminated",
      G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
        static_cast<WebView*>(self)->pageGone();
      }),
      this);
}

WebView::~WebView() {
  cancelTimeout();
  g_cancellable_cancel(signals_->cancellable.get());
  g_signal_handler_disconnect(signals_->view.get(), signals_->loadChanged);
  g_signal_handler_disconnect(signals_->view.get(), signals_->loadFailed);
  g_signal_handler_disconnect(signals_->view.get(), signals_->scriptDialog);
  g_signal_handler_disconnect(signals_->view.get(), signals_->processTerminated);
  g_signal_handler_disconnect(signals_->view.get(), signals_->resourceStarted);
  g_signal_handler_disconnect(signals_->content.get(), signals_->floodMessage);
  webkit_user_content_manager_unregister_script_message_handler(signals_->content.get(), kFloodChannel, nullptr);
  if (signals_->storageMessage) {
    g_signal_handler_disconnect(signals_->content.get(), signals_->storageMessage);
    webkit_user_content_manager_unregister_script_message_handler(signals_->content.get(), kStorageChannel, nullptr);
  }
  if (settleSource_) g_source_remove(settleSource_);
  g_signal_handler_disconnect(signals_->view.get(), signals_->decidePolicy);
  webkit_web_view_stop_loading(signals_->view.get());
}

GtkWidget* WebView::gtkWidget() const { return GTK_WIDGET(signals_->view.get()); }

Gtk::Widget& WebView::widget() const { return *Gtk::manage(Glib::wrap(gtkWidget())); }

WebKitWebView* WebView::webKitView() const { return signals_->view.get(); }

WebsiteDataStore& WebView::websiteDataStore() const { return WebsiteDataStore::defaultStore(); }

void WebView::installUserScripts() {
  auto* content = signals_->content.get();
  webkit_user_content_manager_remove_all_scripts(content);
  auto add = [content](const char* source, WebKitUserScriptInjectionTime time) {
    WebKitUserScript* script =
        webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, time, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  };
  add(kCookieBudget, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
  for (const auto& script : configuration_.userScripts) {
    const auto source = UserScriptComposer::compose(script, originsSeen_);
    if (source.empty()) continue;
    add(source.c_str(), script.injectionTime == UserScript::InjectionTime::atDocumentStart
                            ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START
                            : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);
  }
  // After the visit's own scripts: their clear and refill are not the page's writes.
  if (signals_->storageMessage) add(kStorageReporter, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
}

void WebView::keepLocalStorageAsWritten() {
  if (signals_->storageMessage) return;
  signals_->storageMessage = g_signal_connect(
      signals_->content.get(), (std::string("script-message-received::") + kStorageChannel).c_str(),
      G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, gpointer self) {
        auto* view = static_cast<WebView*>(self);
        if (view->hasEnded() || !jsc_value_is_string(value)) return;
        GCharPtr text(jsc_value_to_string(value));
        view->storageWritten(text ? text.get() : "");
      }),
      this);
  webkit_user_content_manager_register_script_message_handler(signals_->content.get(), kStorageChannel, nullptr);
  installUserScripts();
}

void WebView::storageWritten(const std::string& message) {
  auto change = nlohmann::json::parse(message, nullptr, /*allow_exceptions=*/false);
  if (!change.is_object() || !change.contains("origin") || !change["origin"].is_string()) return;
  if (change.contains("whole") && change["whole"].is_object()) {
    writtenStorage_ = change["whole"];
  } else if (change.contains("set") && change["set"].is_array() && change["set"].size() == 2 &&
             change["set"][0].is_string()) {
    writtenStorage_[change["set"][0].get<std::string>()] = change["set"][1];
  } else if (change.contains("remove") && change["remove"].is_string()) {
    writtenStorage_.erase(change["remove"].get<std::string>());
  } else {
    return;
  }
  writtenOrigin_ = change["origin"].get<std::string>();
}

std::optional<WebView::WrittenStorage> WebView::localStorageAsWritten() const {
  if (!writtenOrigin_) return std::nullopt;
  ScriptResult storage;
  storage.value = writtenStorage_;
  storage.json = writtenStorage_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return WrittenStorage{std::move(storage), *writtenOrigin_};
}

void WebView::setConfiguration(WebViewConfiguration configuration) {
  if (everLoaded_) return;
  configuration_ = std::move(configuration);
  installUserScripts();
}

void WebView::startWebProcess() {
  if (everLoaded_ || hasEnded()) return;
  // Asking is what starts the process; the answer says it is up.
  webkit_web_view_evaluate_javascript(
      signals_->view.get(), "0", 1, nullptr, nullptr, signals_->cancellable.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::weak_ptr<WebView*>> alive(static_cast<std::weak_ptr<WebView*>*>(data));
        GErrorPtr error;
        GRef<JSCValue>::adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, error.out()));
        if (auto view = alive->lock(); view && !error) (*view)->processStarted_ = true;
      },
      new std::weak_ptr<WebView*>(alive_));
}

void WebView::load(const URLRequest& request) {
  if (hasEnded()) return;
  everLoaded_ = true;
  if (!committed_) firstRequest_ = request;
  signals_->timedOut = false;
  webkit_web_view_load_uri(signals_->view.get(), request.url.c_str());
  startTimeout(request.timeoutInterval);
}

bool WebView::canGoBack() const { return webkit_web_view_can_go_back(signals_->view.get()); }
bool WebView::canGoForward() const { return webkit_web_view_can_go_forward(signals_->view.get()); }

void WebView::goBack() {
  if (!hasEnded() && canGoBack()) webkit_web_view_go_back(signals_->view.get());
}

void WebView::goForward() {
  if (!hasEnded() && canGoForward()) webkit_web_view_go_forward(signals_->view.get());
}

void WebView::reload() {
  if (!hasEnded()) webkit_web_view_reload(signals_->view.get());
}

void WebView::stopLoading() {
  cancelTimeout();
  webkit_web_view_stop_loading(signals_->view.get());
}

void WebView::endPage(std::function<void()> ended) {
  cancelTimeout();
  if (ended) signals_->whenEnded.push_back(std::move(ended));
  if (end_ == End::ended) return endSettled();
  if (end_ != End::running) return;  // already on its way
  end_ = End::ending;
  if (!webkit_web_view_get_uri(signals_->view.get()) && !isLoading()) return endSettled();  // never ran a page
  signals_->loadsInFlightAtEnd = *signals_->loadsInFlight > 0;
  // Without its process nothing of the page runs any more: no script, no
  // timer, no new request, and no unload handler, so it can send nothing on
  // its way out.
  webkit_web_view_terminate_web_process(signals_->view.get());
}

bool WebView::hasEnded() const { return end_ != End::running; }

void WebView::pageGone() {
  if (end_ == End::running) {  // the engine's process went by itself
    processLost_ = true;
    // A view that never loaded had nothing in it to lose: its first load
    // starts a process anew.
    if (!everLoaded_) return;
    // The process went before the first page was even committed (it died
    // just as the view was handed its first load): nothing of a page is
    // lost, so that load is asked for once more, in a new process.
    if (!committed_ && firstRequest_ && !firstLoadRetried_) {
      firstLoadRetried_ = true;
      g_idle_add_full(
          G_PRIORITY_DEFAULT,
          +[](gpointer data) -> gboolean {
            auto* alive = static_cast<std::weak_ptr<WebView*>*>(data);
            if (auto view = alive->lock()) (*view)->load(*(*view)->firstRequest_);
            return G_SOURCE_REMOVE;
          },
          new std::weak_ptr<WebView*>(alive_), +[](gpointer data) { delete static_cast<std::weak_ptr<WebView*>*>(data); });
      return;
    }
    end_ = End::ended;
    return;
  }
  if (end_ != End::ending) return;
  // Requests the page had sent may still be answered, and the answers may
  // still set cookies. Give them a moment.
  if (signals_->loadsInFlightAtEnd) {
    end_ = End::settling;
    settleSource_ = g_timeout_add(
        static_cast<guint>(kRequestsSettle.count()),
        +[](gpointer self) -> gboolean {
          static_cast<WebView*>(self)->settleSource_ = 0;
          static_cast<WebView*>(self)->endSettled();
          return G_SOURCE_REMOVE;
        },
        this);
    return;
  }
  endSettled();
}

void WebView::endSettled() {
  end_ = End::ended;
  auto waiting = std::move(signals_->whenEnded);
  signals_->whenEnded.clear();
  for (auto& work : waiting) work();
}

bool WebView::isLoading() const { return webkit_web_view_is_loading(signals_->view.get()); }

std::string WebView::url() const {
  const char* uri = webkit_web_view_get_uri(signals_->view.get());
  return uri ? uri : "";
}

std::string WebView::title() const {
  const char* text = webkit_web_view_get_title(signals_->view.get());
  return text ? text : "";
}

void WebView::setCustomUserAgent(const std::optional<std::string>& userAgent) {
  customUserAgent_ = userAgent;
  // NULL puts the engine's own agent back.
  webkit_settings_set_user_agent(signals_->settings.get(), userAgent ? userAgent->c_str() : nullptr);
}

std::string WebView::userAgent() const {
  const char* agent = webkit_settings_get_user_agent(signals_->settings.get());
  return agent ? agent : "";
}

void WebView::setAllowsBackForwardNavigationGestures(bool allowed) {
  webkit_settings_set_enable_back_forward_navigation_gestures(signals_->settings.get(), allowed);
}

bool WebView::allowsBackForwardNavigationGestures() const {
  return webkit_settings_get_enable_back_forward_navigation_gestures(signals_->settings.get());
}

void WebView::setNavigationDelegate(std::weak_ptr<NavigationDelegate> delegate) {
  delegate_ = std::move(delegate);
}

void WebView::evaluateJavaScript(const std::string& script,
                                 std::function<void(ScriptResult)> completion) {
  evaluateInWorld(script, nullptr, std::move(completion));
}

void WebView::evaluateInWorld(const std::string& script, const char* world,
                              std::function<void(ScriptResult)> completion) {
  auto* evaluation = new Evaluation{alive_, std::move(completion)};
  webkit_web_view_evaluate_javascript(
      signals_->view.get(), script.c_str(), static_cast<gssize>(script.size()), world, nullptr,
      signals_->cancellable.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Evaluation> evaluation(static_cast<Evaluation*>(data));
        GErrorPtr error;
        GRef<JSCValue> value = GRef<JSCValue>::adopt(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, error.out()));
        if (evaluation->alive.expired()) return;  // the view is gone: nobody to tell
        if (evaluation->completion) evaluation->completion(resultFrom(value.get(), error.get()));
      },
      evaluation);
}

void WebView::cookiesInPage(std::function<void(std::vector<std::pair<std::string, std::string>>)> completion) {
  // A world of its own, so that nothing the page did to its document stands
  // in the way.
  static const char kRead[] = "(function () { try { return document.cookie; } catch (e) { return ''; } })()";
  evaluateInWorld(kRead, "brindlecove-cookies", [completion = std::move(completion)](ScriptResult result) {
    std::vector<std::pair<std::string, std::string>> cookies;
    const std::string text = result.value.is_string() ? result.value.get<std::string>() : std::string();
    // "a=1; b=2": a cookie without a name shows as its value alone.
    for (std::size_t start = 0; start < text.size();) {
      auto end = text.find("; ", start);
      if (end == std::string::npos) end = text.size();
      const std::string pair = text.substr(start, end - start);
      if (const auto equals = pair.find('='); equals == std::string::npos)
        cookies.emplace_back("", pair);
      else
        cookies.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
      start = end + 2;
    }
    completion(std::move(cookies));
  });
}

void WebView::loadChanged(int event) {
  if (hasEnded()) return;
  if (event == WEBKIT_LOAD_COMMITTED) {
    // The timeout is the document request's own: its response is in, so
    // images or scripts that are slow to come are no reason to stop the page.
    cancelTimeout();
    committed_ = true;
    committedOrigin_ = SecurityOrigin::ofURL(url());
    // The first document of this origin has started: from now on, scripts
    // meant for first documents only skip it.
    if (!committedOrigin_.empty() &&
        std::find(originsSeen_.begin(), originsSeen_.end(), committedOrigin_) == originsSeen_.end()) {
      originsSeen_.push_back(committedOrigin_);
      installUserScripts();
    }
    if (auto delegate = delegate_.lock()) delegate->didCommitNavigation(*this);
  } else if (event == WEBKIT_LOAD_FINISHED) {
    cancelTimeout();
    // A failed load also ends with FINISHED; the failure has been reported.
    if (failedLoad_) {
      failedLoad_ = false;
      return;
    }
    if (auto delegate = delegate_.lock()) delegate->didFinishNavigation(*this);
  } else if (event == WEBKIT_LOAD_STARTED) {
    failedLoad_ = false;
  }
}

void WebView::loadFailed(int event, const NavigationError& error) {
  if (hasEnded()) return;
  cancelTimeout();
  failedLoad_ = true;
  NavigationError reported = error;
  if (signals_->timedOut) {
    reported.cancelled = false;
    reported.message = "The request timed out.";
  }
  auto delegate = delegate_.lock();
  if (!delegate) return;
  if (event == WEBKIT_LOAD_COMMITTED)
    delegate->didFailNavigation(*this, reported);
  else
    delegate->didFailProvisionalNavigation(*this, reported);
}

void WebView::startTimeout(std::chrono::milliseconds interval) {
  cancelTimeout();
  timeoutSource_ = g_timeout_add(
      static_cast<guint>(interval.count()),
      +[](gpointer data) -> gboolean {
        auto* self = static_cast<WebView*>(data);
        self->timeoutSource_ = 0;
        if (self->isLoading()) {
          self->signals_->timedOut = true;
          webkit_web_view_stop_loading(self->signals_->view.get());
        }
        return G_SOURCE_REMOVE;
      },
      this);
}

void WebView::cancelTimeout() {
  if (timeoutSource_) g_source_remove(timeoutSource_);
  timeoutSource_ = 0;
}

}  // namespace web
