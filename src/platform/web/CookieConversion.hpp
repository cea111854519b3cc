#pragma once
#include <vector>

#include "platform/web/HTTPCookie.hpp"

typedef struct _SoupCookie SoupCookie;
typedef struct _GList GList;

namespace web {

// Between our cookie value and libsoup's. The domain text is kept exactly:
// a leading '.' is what marks a domain cookie, its absence a host-only one.
class CookieConversion {
 public:
  // A new SoupCookie the caller frees with soup_cookie_free.
  static SoupCookie* toSoup(const HTTPCookie& cookie);
  static HTTPCookie fromSoup(SoupCookie* cookie);
  // Reads a GList of SoupCookie (not freed here).
  static std::vector<HTTPCookie> fromSoupList(GList* cookies);
};

}  // namespace web
