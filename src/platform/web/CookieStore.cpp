/*
 * Wraps the cookie manager of a WebKit network session in calls that each convert cookies with
 * CookieConversion, start one asynchronous WebKit request and pass the result to a completion.
 * Each completion travels to WebKit's callback boxed on the heap. A shared finisher there unboxes
 * it, logs any error to stderr, calls it if it is not empty, and frees it. Clearing the jar is
 * done with a single replace. observeChanges ties a callback to the manager's changed signal, and
 * the returned Observation holds the closure that disconnects it.
 */
#include "platform/web/CookieStore.hpp"

#include <webkit/webkit.h>

#include <iostream>
#include <memory>

#include "platform/web/CookieConversion.hpp"
#include "platform/web/GRef.hpp"

namespace web {

namespace {

WebKitCookieManager* cookieManager(WebKitNetworkSession* session) {
  return webkit_network_session_get_cookie_manager(session);
}

struct SoupCookieFree {
  void operator()(SoupCookie* cookie) const { soup_cookie_free(cookie); }
};
using SoupCookiePtr = std::unique_ptr<SoupCookie, SoupCookieFree>;

SoupCookie* expiredPlaceholder() {
  SoupCookie* cookie = soup_cookie_new("brindlecove-cleared", "", "localhost", "/", 0);
  GDateTime* past = g_date_time_new_from_unix_utc(1);
  soup_cookie_set_expires(cookie, past);
  g_date_time_unref(past);
  return cookie;
}

// Each request carries its completion on the heap until WebKit answers.
template <typename Callback>
gpointer box(Callback callback) {
  return new Callback(std::move(callback));
}
template <typename Callback>
std::unique_ptr<Callback> unbox(gpointer data) {
  // The unique_ptr frees the boxed callback when the finisher that unboxed it returns.
  return std::unique_ptr<Callback>(static_cast<Callback*>(data));
}

void finishBool(gboolean (*finish)(WebKitCookieManager*, GAsyncResult*, GError**),
                GObject* source, GAsyncResult* result, gpointer data, const char* what) {
  auto completion = unbox<CookieStore::Completion>(data);
  GErrorPtr error;
  const bool ok = finish(WEBKIT_COOKIE_MANAGER(source), result, error.out());
  if (!ok) std::cerr << "Cookie store: " << what << " failed: " << error.message() << "\n";
  // The completion gets false on failure; an empty std::function is skipped.
  if (*completion) (*completion)(ok);
}

void finishCookies(GList* (*finish)(WebKitCookieManager*, GAsyncResult*, GError**), GObject* source,
                   GAsyncResult* result, gpointer data) {
  auto completion = unbox<CookieStore::CookiesCompletion>(data);
  GErrorPtr error;
  GList* list = finish(WEBKIT_COOKIE_MANAGER(source), result, error.out());
  // On failure the list is null, so the completion still runs, with an empty vector.
  if (error) std::cerr << "Cookie store: reading failed: " << error.message() << "\n";
  auto cookies = CookieConversion::fromSoupList(list);
  // The SoupCookies are freed here; the HTTPCookie strings are copies, so they stay valid.
  g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
  if (*completion) (*completion)(std::move(cookies));
}

}  // namespace

CookieStore::CookieStore(WebKitNetworkSession* session) : session_(session) {}

void CookieStore::setCookie(const HTTPCookie& cookie, Completion completion) {
  // The SoupCookie is freed when this function returns, right after the request has been started.
  SoupCookiePtr soup(CookieConversion::toSoup(cookie));
  webkit_cookie_manager_add_cookie(
      cookieManager(session_), soup.get(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        finishBool(webkit_cookie_manager_add_cookie_finish, source, result, data, "set");
      },
      box(std::move(completion)));
}

void CookieStore::getAllCookies(CookiesCompletion completion) {
  webkit_cookie_manager_get_all_cookies(
      cookieManager(session_), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        finishCookies(webkit_cookie_manager_get_all_cookies_finish, source, result, data);
      },
      box(std::move(completion)));
}

void CookieStore::getCookies(const std::string& url, CookiesCompletion completion) {
  webkit_cookie_manager_get_cookies(
      cookieManager(session_), url.c_str(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        finishCookies(webkit_cookie_manager_get_cookies_finish, source, result, data);
      },
      box(std::move(completion)));
}

void CookieStore::deleteCookie(const HTTPCookie& cookie, Completion completion) {
  SoupCookiePtr soup(CookieConversion::toSoup(cookie));
  webkit_cookie_manager_delete_cookie(
      cookieManager(session_), soup.get(), nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        finishBool(webkit_cookie_manager_delete_cookie_finish, source, result, data, "delete");
      },
      box(std::move(completion)));
}

void CookieStore::replaceAllCookies(const std::vector<HTTPCookie>& cookies, Completion completion) {
  GList* list = nullptr;
  // Walking backwards and prepending keeps the vector's order at constant cost per cookie: for a,
  // b, c it prepends c, then b, then a, giving a, b, c.
  for (auto it = cookies.rbegin(); it != cookies.rend(); ++it)
    list = g_list_prepend(list, CookieConversion::toSoup(*it));
  // The engine's replace wants at least one cookie. For an empty jar it gets
  // one that has already expired: libsoup drops it instead of keeping it, so
  // the jar is left with nothing, in the same single request.
  if (!list) list = g_list_prepend(list, expiredPlaceholder());
  webkit_cookie_manager_replace_cookies(
      cookieManager(session_), list, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        finishBool(webkit_cookie_manager_replace_cookies_finish, source, result, data, "replace");
      },
      box(std::move(completion)));
  // The list and its cookies are freed as soon as the request has been started.
  g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
}

void CookieStore::removeAllCookies(Completion completion) {
  // One replace rather than a delete per cookie (thousands of requests for a
  // page that floods the jar), and not through the website data manager:
  // clearing there also throws away the engine's warm processes, which makes
  // the next page open several times slower.
  replaceAllCookies({}, std::move(completion));
}

CookieStore::Observation CookieStore::observeChanges(std::function<void()> changed) {
  auto* manager = cookieManager(session_);
  // The heap handler is deleted by the destroy notify once the signal handler is disconnected.
  auto* handler = new std::function<void()>(std::move(changed));
  const gulong id = g_signal_connect_data(
      manager, "changed", G_CALLBACK(+[](WebKitCookieManager*, gpointer data) {
        (*static_cast<std::function<void()>*>(data))();
      }),
      handler, [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); }, GConnectFlags(0));
  // The held reference keeps the manager alive, so the disconnect closure still has an object to
  // disconnect from.
  GRef<WebKitCookieManager> held = GRef<WebKitCookieManager>::ref(manager);
  return Observation([held, id] { g_signal_handler_disconnect(held.get(), id); });
}

}  // namespace web
