/*
 * Turns an address into its origin text through the engine's own origin parser.
 */
#include "platform/web/SecurityOrigin.hpp"

#include <webkit/webkit.h>

#include "platform/web/GRef.hpp"

namespace web {

std::string SecurityOrigin::ofURL(const std::string& url) {
  if (url.empty()) return {};
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(url.c_str());
  if (!origin) return {};
  GCharPtr text(webkit_security_origin_to_string(origin));
  // Unreffed as soon as it is printed; the printed text is owned by `text`.
  webkit_security_origin_unref(origin);
  return text.str();
}

}  // namespace web
