/*
 * One handler serves every path. Each request is recorded first, then handled in one of three
 * ways. A path marked with hang is paused and never answered. A path with no registered handler
 * gets 404. Otherwise the handler's Response is sent, held back for delayMs when set. Handlers,
 * hanging paths, paused messages and recorded requests are all kept on the server object.
 * Construction picks a free IPv4 loopback port and throws if listening fails.
 */
#pragma once
// An in-process HTTP server on 127.0.0.1 for web tests: pages by path,
// requests recorded (path, Cookie and User-Agent headers), and paths that
// never answer, for load failures and timeouts.
#include <libsoup/soup.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace webtest {

// Query, cookieHeader and userAgent stay empty when the request had none, so empty cannot be told
// from absent.
struct Request {
  std::string method;
  std::string path;
  std::string query;
  std::string body;
  std::string cookieHeader;
  std::string userAgent;
};

// Headers are appended rather than set, so a name given twice is sent twice.
struct Response {
  unsigned status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // Held back this long before it is sent (the main loop keeps running).
  unsigned delayMs = 0;
};

class LoopbackServer {
 public:
  using Handler = std::function<Response(const Request&)>;

  LoopbackServer() {
    server_ = soup_server_new("server-header", "BrindlecoveTest", nullptr);
    // A null path registers the handler for every path, so unknown paths also reach handle and get
    // their 404 there.
    soup_server_add_handler(server_, nullptr, &LoopbackServer::handle, this, nullptr);
    GError* error = nullptr;
    // Port 0 lets the system choose a free port, read back just below.
    if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
      std::string message = error ? error->message : "listen failed";
      g_clear_error(&error);
      throw std::runtime_error(message);
    }
    GSList* uris = soup_server_get_uris(server_);
    // The port comes from the first URI the server reports.
    port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }

  ~LoopbackServer() {
    // Each hung message holds a reference taken in handle, released here before the server
    // disconnects.
    for (auto* message : paused_) g_object_unref(message);
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }

  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // "http://127.0.0.1:<port>"
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The same server under another origin (a different host name).
  std::string otherOrigin() const { return "http://localhost:" + std::to_string(port_); }
  std::string url(const std::string& path) const { return origin() + path; }
  int port() const { return port_; }

  void page(const std::string& path, std::string html) {
    // A later page or on for the same path replaces the earlier one.
    handlers_[path] = [html = std::move(html)](const Request&) { return Response{200, "text/html; charset=utf-8", html, {}}; };
  }
  void on(const std::string& path, Handler handler) { handlers_[path] = std::move(handler); }
  // Requests to this path are accepted and never answered.
  void hang(const std::string& path) { hanging_.insert(path); }

  const std::vector<Request>& requests() const { return requests_; }
  std::vector<Request> requestsFor(const std::string& path) const {
    std::vector<Request> found;
    for (const auto& request : requests_)
      if (request.path == path) found.push_back(request);
    return found;
  }
  void clearRequests() { requests_.clear(); }

 private:
  static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                     gpointer data) {
    auto* self = static_cast<LoopbackServer*>(data);
    Request request;
    request.method = soup_server_message_get_method(message);
    // Handlers are matched on this path exactly, without the query, so /a and /a/ are different
    // pages.
    request.path = path;
    GUri* uri = soup_server_message_get_uri(message);
    if (const char* query = g_uri_get_query(uri)) request.query = query;
    SoupMessageHeaders* in = soup_server_message_get_request_headers(message);
    if (const char* cookie = soup_message_headers_get_one(in, "Cookie")) request.cookieHeader = cookie;
    if (const char* agent = soup_message_headers_get_one(in, "User-Agent")) request.userAgent = agent;
    SoupMessageBody* body = soup_server_message_get_request_body(message);
    // The body is copied as raw bytes with its length, so embedded zero bytes are kept.
    if (body && body->length) {
      GBytes* bytes = soup_message_body_flatten(body);
      gsize size = 0;
      const auto* raw = static_cast<const char*>(g_bytes_get_data(bytes, &size));
      request.body.assign(raw, size);
      g_bytes_unref(bytes);
    }
    // Recorded before the hang and 404 checks, so requests never answered or not found still
    // appear in requests().
    self->requests_.push_back(request);

    // hang wins over a handler registered for the same path.
    if (self->hanging_.count(request.path)) {
      soup_server_message_pause(message);
      self->paused_.push_back(G_OBJECT(g_object_ref(message)));
      return;
    }
    auto found = self->handlers_.find(request.path);
    if (found == self->handlers_.end()) {
      soup_server_message_set_status(message, 404, nullptr);
      return;
    }
    Response response = found->second(request);
    SoupMessageHeaders* out = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : response.headers) soup_message_headers_append(out, name.c_str(), value.c_str());
    soup_server_message_set_status(message, response.status, nullptr);
    soup_server_message_set_response(message, response.contentType.c_str(), SOUP_MEMORY_COPY,
                                     response.body.data(), response.body.size());
    // The response is already set; pausing only holds back sending. The timeout source keeps its
    // own reference on the message until it unpauses it, e.g. delayMs 500 sends the same body half
    // a second later.
    if (response.delayMs) {
      soup_server_message_pause(message);
      g_timeout_add_full(
          G_PRIORITY_DEFAULT, response.delayMs,
          [](gpointer held) -> gboolean {
            soup_server_message_unpause(SOUP_SERVER_MESSAGE(held));
            return G_SOURCE_REMOVE;
          },
          g_object_ref(message), g_object_unref);
    }
  }

  SoupServer* server_ = nullptr;
  int port_ = 0;
  std::map<std::string, Handler> handlers_;
  std::set<std::string> hanging_;
  std::vector<GObject*> paused_;
  // Every request in arrival order, until clearRequests.
  std::vector<Request> requests_;
};

}  // namespace webtest
