/*
 * Runs a libsoup HTTP server on a free loopback port whose one handler answers every request, on
 * any path, with the body and status last set through respond(). Tests set the mode, hand url() to
 * the code under test, then compare requests() with answered(). Delayed answers are paused
 * messages that a GLib timeout unpauses, so the default main context must be iterated for them to
 * go out.
 */
#pragma once
// A configuration server on 127.0.0.1 for tests: answers every GET with a
// set body and status, now, after a delay, or never.
#include <arpa/inet.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace configtest {

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using ServerPtr = std::unique_ptr<SoupServer, Unref>;
using ServerMessagePtr = std::unique_ptr<SoupServerMessage, Unref>;

class ConfigServer {
 public:
  // Port 0 lets the system choose the port. The handler keeps `this` as its data; the deleted copy
  // and the declared destructor leave the class neither copyable nor movable, which keeps that
  // pointer valid.
  ConfigServer() : server_(soup_server_new(nullptr, nullptr)) {
    soup_server_add_handler(server_.get(), nullptr, &ConfigServer::handle, this, nullptr);
    GError* error = nullptr;
    if (!soup_server_listen_local(server_.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
      std::string message = error->message;
      g_error_free(error);
      throw std::runtime_error("cannot listen on 127.0.0.1: " + message);
    }
    GSList* uris = soup_server_get_uris(server_.get());
    char* text = g_uri_to_string(static_cast<GUri*>(uris->data));
    url_ = std::string(text) + "config.json";
    g_free(text);
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }

  // Removing a pending timer runs its destroy notify, which frees its Delayed and drops the
  // message reference before the server disconnects.
  ~ConfigServer() {
    for (guint source : timers_) g_source_remove(source);
    held_.clear();
    soup_server_disconnect(server_.get());
  }

  ConfigServer(const ConfigServer&) = delete;
  ConfigServer& operator=(const ConfigServer&) = delete;

  void respond(std::string body, guint status = 200) {
    body_ = std::move(body);
    status_ = status;
  }
  void answerAfter(std::chrono::milliseconds delay) { delay_ = delay; }
  void neverAnswer() { never_ = true; }

  const std::string& url() const { return url_; }
  int requests() const { return requests_; }
  // Counts answers released at once or when a delay timer fires; messages held by neverAnswer are
  // never counted.
  int answered() const { return answered_; }

 private:
  struct Delayed {
    ConfigServer* server;
    ServerMessagePtr message;
  };

  // The response is filled in before the mode is chosen, so every mode sends the same body and
  // status; returning without a pause lets libsoup send it at once.
  static void handle(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
    auto* self = static_cast<ConfigServer*>(data);
    ++self->requests_;
    soup_server_message_set_status(message, self->status_, nullptr);
    soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, self->body_.data(),
                                     self->body_.size());
    if (self->never_) {
      soup_server_message_pause(message);
      self->held_.emplace_back(SOUP_SERVER_MESSAGE(g_object_ref(message)));
      return;
    }
    if (self->delay_.count() == 0) {
      ++self->answered_;
      return;
    }
    // Pausing and an extra reference keep the message alive until the timer fires. Example: with
    // answerAfter(250ms), requests() is 1 and answered() is 0 until the timer runs about 250 ms
    // later.
    soup_server_message_pause(message);
    auto* delayed = new Delayed{self, ServerMessagePtr(SOUP_SERVER_MESSAGE(g_object_ref(message)))};
    self->timers_.push_back(g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(self->delay_.count()),
        [](gpointer data) -> gboolean {
          auto* delayed = static_cast<Delayed*>(data);
          ++delayed->server->answered_;
          soup_server_message_unpause(delayed->message.get());
          // Drops its own id from timers_ so the destructor never removes a source that has
          // already gone.
          std::erase(delayed->server->timers_, g_source_get_id(g_main_current_source()));
          return G_SOURCE_REMOVE;
        },
        delayed,
        [](gpointer data) { delete static_cast<Delayed*>(data); }));
  }

  ServerPtr server_;
  std::string url_;
  std::string body_ = "{}";
  guint status_ = 200;
  std::chrono::milliseconds delay_{0};
  bool never_ = false;
  int requests_ = 0;
  int answered_ = 0;
  std::vector<guint> timers_;
  std::vector<ServerMessagePtr> held_;
};

// The URL of a port on 127.0.0.1 that nobody listens on.
inline std::string closedPortURL() {
  // Binding to port 0 makes the system assign an unused port, which getsockname reads back before
  // the socket is closed again.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/config.json";
}

}  // namespace configtest
