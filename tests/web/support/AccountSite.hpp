#pragma once
// A small service with accounts, served on the loopback server: a login form
// whose answer sets an HTTP-only session cookie and writes a token to local
// storage, then moves on to a home page that shows both.
#include <string>
#include <utility>
#include <vector>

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

// A page of the service that keeps rewriting its session: every 5 ms a
// request to /refresh (answered a little late) and a cookie set by its own
// script, and a goodbye to /bye on its way out, by beacon and by a
// synchronous request. The server answers /refresh and /bye with the
// session each request came with, as a live service does. Served at /busy;
// `?entry=` tags its requests.
inline void serveBusyPage(LoopbackServer& server) {
  server.page("/busy",
              "<div id='user'></div><script>"
              "const entry = new URLSearchParams(location.search).get('entry');"
              "document.getElementById('user').textContent = document.cookie;"
              "setInterval(() => { fetch('/refresh?entry=' + entry); "
              "  document.cookie = 'js=' + (document.cookie.match(/sid=([^;]*)/) || [])[1] + '; path=/'; }, 5);"
              "addEventListener('pagehide', () => navigator.sendBeacon('/bye?entry=' + entry));"
              "addEventListener('unload', () => { const x = new XMLHttpRequest();"
              "  x.open('GET', '/bye?entry=' + entry, false); x.send(); });"
              "</script>");
  for (const char* path : {"/refresh", "/bye"})
    server.on(path, [](const Request& request) {
      const auto sid = cookieValue(request.cookieHeader, "sid");
      std::vector<std::pair<std::string, std::string>> headers;
      if (!sid.empty()) headers.push_back({"Set-Cookie", "sid=" + sid + "; Path=/"});
      return Response{200, "text/plain", "ok", headers, 30};
    });
}

}  // namespace webtest
