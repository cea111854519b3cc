#pragma once
// A small service with accounts, served on the loopback server: a login form
// whose answer sets an HTTP-only session cookie and writes a token to local
// storage, then moves on to a home page that shows both.
#include <string>

#include "web/support/LoopbackServer.hpp"

namespace webtest {

inline std::string cookieValue(const std::string& header, const std::string& name) {
  const std::string prefix = name + "=";
  size_t start = 0;
  while (start < header.size()) {
    size_t end = header.find("; ", start);
    if (end == std::string::npos) end = header.size();
    const auto part = header.substr(start, end - start);
    if (part.rfind(prefix, 0) == 0) return part.substr(prefix.size());
    start = end + 2;
  }
  return {};
}

inline void serveAccountSite(LoopbackServer& server) {
  server.on("/login", [](const Request& request) {
    if (request.method != "POST")
      return Response{200, "text/html; charset=utf-8",
                      "<form method='post' action='/login'><input name='user'></form>", {}};
    const auto user = request.body.substr(request.body.find('=') + 1);
    return Response{200, "text/html; charset=utf-8",
                    "<script>localStorage.setItem('token', 'token-" + user +
                        "'); location.replace('/home');</script>",
                    {{"Set-Cookie", "sid=" + user + "; Path=/; HttpOnly"}}};
  });
  server.on("/home", [](const Request& request) {
    const auto user = cookieValue(request.cookieHeader, "sid");
    return Response{200, "text/html; charset=utf-8",
                    "<div id='user'>" + user + "</div><div id='token'></div>"
                    "<script>document.getElementById('token').textContent = "
                    "localStorage.getItem('token') || '';</script>",
                    {}};
  });
}

}  // namespace webtest
