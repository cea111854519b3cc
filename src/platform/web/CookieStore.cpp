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

// Each request carries its completion on the heap until WebKit answers.
template <typename Callback>
gpointer box(Callback callback) {
  return new Callback(std::move(callback));
}
template <typename Callback>
std::unique_ptr<Callback> unbox(gpointer data) {
  return std::unique_ptr<Callback>(static_cast<Callback*>(data));
}

void finishBool(gboolean (*finish)(WebKitCookieManager*, GAsyncResult*, GError**),
                GObject* source, GAsyncResult* result, gpointer data, const char* what) {
  auto completion = unbox<CookieStore::Completion>(data);
  GErrorPtr error;
  const bool ok = finish(WEBKIT_COOKIE_MANAGER(source), result, error.out());
  if (!ok) std::cerr << "Cookie store: " << what << " failed: " << error.message() << "\n";
  if (*completion) (*completion)(ok);
}

}  // namespace

CookieStore::CookieStore(WebKitNetworkSession* session) : session_(session) {}

void CookieStore::setCookie(const HTTPCookie& cookie, Completion completion) {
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
        auto completion = unbox<CookiesCompletion>(data);
        GErrorPtr error;
        GList* list = webkit_cookie_manager_get_all_cookies_finish(WEBKIT_COOKIE_MANAGER(source),
                                                                   result, error.out());
        if (error) std::cerr << "Cookie store: reading failed: " << error.message() << "\n";
        auto cookies = CookieConversion::fromSoupList(list);
        g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
        if (*completion) (*completion)(std::move(cookies));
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
  // The engine's replace wants at least one cookie; an empty jar is a clear.
  if (cookies.empty()) return removeAllCookies(std::move(completion));
  GList* list = nullptr;
  for (auto it = cookies.rbegin(); it != cookies.rend(); ++it)
    list = g_list_prepend(list, CookieConversion::toSoup(*it));
  webkit_cookie_manager_replace_cookies(
      cookieManager(session_), list, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        finishBool(webkit_cookie_manager_replace_cookies_finish, source, result, data, "replace");
      },
      box(std::move(completion)));
  g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
}

void CookieStore::removeAllCookies(Completion completion) {
  // Cookie by cookie rather than through the website data manager: clearing
  // there also throws away the engine's warm processes, which makes the next
  // page open several times slower.
  getAllCookies([this, completion = std::move(completion)](std::vector<HTTPCookie> cookies) mutable {
    if (cookies.empty()) {
      if (completion) completion(true);
      return;
    }
    struct Pending {
      size_t left;
      bool ok = true;
      Completion completion;
    };
    auto pending = std::make_shared<Pending>(Pending{cookies.size(), true, std::move(completion)});
    for (const auto& cookie : cookies) {
      deleteCookie(cookie, [pending](bool ok) {
        pending->ok = pending->ok && ok;
        if (--pending->left == 0 && pending->completion) pending->completion(pending->ok);
      });
    }
  });
}

}  // namespace web
