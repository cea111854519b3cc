/*
 * Converts cookies field by field between HTTPCookie and libsoup's SoupCookie, with the expiry as
 * Unix seconds in UTC and the SameSite attribute mapped by two helpers.
 */
#include "platform/web/CookieConversion.hpp"

#include <libsoup/soup.h>

namespace web {

namespace {

SoupSameSitePolicy toSoupPolicy(HTTPCookie::SameSite policy) {
  switch (policy) {
    case HTTPCookie::SameSite::strict: return SOUP_SAME_SITE_POLICY_STRICT;
    case HTTPCookie::SameSite::lax: return SOUP_SAME_SITE_POLICY_LAX;
    // libsoup has no "not sent": a cookie without the attribute is sent
    // everywhere, which is what none means.
    case HTTPCookie::SameSite::unset:
    case HTTPCookie::SameSite::none: return SOUP_SAME_SITE_POLICY_NONE;
  }
  // Reached only with a value outside the enum.
  return SOUP_SAME_SITE_POLICY_NONE;
}

HTTPCookie::SameSite fromSoupPolicy(SoupSameSitePolicy policy) {
  switch (policy) {
    case SOUP_SAME_SITE_POLICY_STRICT: return HTTPCookie::SameSite::strict;
    case SOUP_SAME_SITE_POLICY_LAX: return HTTPCookie::SameSite::lax;
    case SOUP_SAME_SITE_POLICY_NONE: break;
  }
  // unset has no libsoup value, so a cookie with unset comes back from a round trip as none.
  return HTTPCookie::SameSite::none;
}

}  // namespace

SoupCookie* CookieConversion::toSoup(const HTTPCookie& cookie) {
  // max_age -1 makes a session cookie; an expiry, when present, replaces it.
  SoupCookie* soup = soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(),
                                     cookie.domain.c_str(), cookie.path.c_str(), -1);
  if (cookie.expires) {
    GDateTime* when = g_date_time_new_from_unix_utc(*cookie.expires);
    soup_cookie_set_expires(soup, when);
    g_date_time_unref(when);
  }
  soup_cookie_set_secure(soup, cookie.secure);
  soup_cookie_set_http_only(soup, cookie.httpOnly);
  soup_cookie_set_same_site_policy(soup, toSoupPolicy(cookie.sameSite));
  return soup;
}

HTTPCookie CookieConversion::fromSoup(SoupCookie* soup) {
  HTTPCookie cookie;
  cookie.name = soup_cookie_get_name(soup);
  cookie.value = soup_cookie_get_value(soup);
  cookie.domain = soup_cookie_get_domain(soup);
  cookie.path = soup_cookie_get_path(soup);
  // With no expiry on the libsoup side, expires stays empty and the cookie is a session cookie.
  if (GDateTime* when = soup_cookie_get_expires(soup)) cookie.expires = g_date_time_to_unix(when);
  cookie.secure = soup_cookie_get_secure(soup);
  cookie.httpOnly = soup_cookie_get_http_only(soup);
  cookie.sameSite = fromSoupPolicy(soup_cookie_get_same_site_policy(soup));
  return cookie;
}

std::vector<HTTPCookie> CookieConversion::fromSoupList(GList* cookies) {
  std::vector<HTTPCookie> result;
  // An empty (null) list gives an empty vector.
  for (GList* item = cookies; item; item = item->next)
    result.push_back(fromSoup(static_cast<SoupCookie*>(item->data)));
  return result;
}

}  // namespace web
