// The configuration server answering with more than a configuration: an
// endless body, 10 MB, or a trickle that never ends. The splash screen must
// still go on at the deadline, the process must not grow with the answer,
// and the request must be gone once it is given up.
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "managers/ConfigManager.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "support/core/MainLoop.hpp"

using namespace std::chrono_literals;

namespace {

// Peak resident size of this process so far, in kB.
long peakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

enum class Answer { endless, tenMegabytes, tenMegabytesChunked, trickle };

struct Case {
  const char* name;
  Answer answer;
  const char* consoleReason;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Serves one kind of answer on 127.0.0.1 and tells when the client's
// request is over on its side.
class HostileServer {
 public:
  // Listens on an ephemeral port of the IPv4 loopback and registers the handler for every path, so
  // the "config.json" suffix is only what the client asks for. A failed listen throws with the
  // GError message.
  explicit HostileServer(Answer answer) : answer_(answer), server_(soup_server_new(nullptr, nullptr)) {
    soup_server_add_handler(server_, nullptr, &HostileServer::handle, this, nullptr);
    GError* error = nullptr;
    if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error))
      throw std::runtime_error(error->message);
    // Only the first URI in the list is used; the list and each GUri in it are freed once the URL
    // text is built.
    GSList* uris = soup_server_get_uris(server_);
    char* text = g_uri_to_string(static_cast<GUri*>(uris->data));
    url_ = std::string(text) + "config.json";
    g_free(text);
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }

  // The trickle timer is removed first so its callback cannot run against a destroyed server
  // object.
  ~HostileServer() {
    if (trickleTimer_) g_source_remove(trickleTimer_);
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }

  const std::string& url() const { return url_; }
  bool requested() const { return requested_; }
  bool requestOver() const { return over_; }
  std::size_t bytesSent() const { return sent_; }

 private:
  static constexpr std::size_t kChunk = 16 * 1024;

  // Records that a request came, keeps the message for append, and watches "finished" to learn
  // when the exchange is over on the server side. Then picks the body by answer kind.
  static void handle(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
    auto* self = static_cast<HostileServer*>(data);
    self->requested_ = true;
    self->message_ = message;
    // Clearing message_ on "finished" makes append and the trickle timer stop touching a message
    // libsoup is done with.
    g_signal_connect(message, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer data) {
                       auto* server = static_cast<HostileServer*>(data);
                       server->over_ = true;
                       server->message_ = nullptr;
                     }),
                     self);
    soup_server_message_set_status(message, 200, nullptr);
    // Every answer starts like a real configuration, so only its length or
    // its pace gives it away.
    const std::string head = R"({"showRareUsAlert": true, "padding": ")";
    // sent_ is set to the full size at once, so bytesSent never changes afterwards for this case.
    // The body string and libsoup's SOUP_MEMORY_COPY of it both live in this process, about 20 MB
    // that the peak-memory check also counts.
    if (self->answer_ == Answer::tenMegabytes) {
      std::string body = head + std::string(10 * 1024 * 1024, 'a') + "\"}";
      self->sent_ = body.size();
      soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, body.data(), body.size());
      return;
    }
    // The other answers are chunked, and with accumulate off the response body drops chunks once
    // written, so the server side does not keep what it sent.
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    soup_message_headers_set_content_type(headers, "application/json", nullptr);
    SoupMessageBody* body = soup_server_message_get_response_body(message);
    soup_message_body_set_accumulate(body, FALSE);
    self->append(head);
    // Trickle adds one byte every 100 ms until the message finishes. The callback zeroes
    // trickleTimer_ before returning G_SOURCE_REMOVE so the destructor does not remove a source
    // that is already gone.
    if (self->answer_ == Answer::trickle) {
      self->trickleTimer_ = g_timeout_add(100, [](gpointer data) -> gboolean {
        auto* server = static_cast<HostileServer*>(data);
        if (!server->message_) {
          server->trickleTimer_ = 0;
          return G_SOURCE_REMOVE;
        }
        server->append("a");
        return G_SOURCE_CONTINUE;
      }, self);
      return;
    }
    // Each written chunk queues the next 16384 bytes, so the body grows only as fast as the client
    // reads it. For tenMegabytesChunked the head plus 640 chunks passes 10485760 bytes, and then
    // the body is completed. Endless never stops on its own.
    g_signal_connect(message, "wrote-chunk", G_CALLBACK(+[](SoupServerMessage*, gpointer data) {
                       auto* server = static_cast<HostileServer*>(data);
                       const bool endless = server->answer_ == Answer::endless;
                       if (!endless && server->sent_ >= 10 * 1024 * 1024) {
                         if (server->message_) {
                           soup_message_body_complete(soup_server_message_get_response_body(server->message_));
                           soup_server_message_unpause(server->message_);
                         }
                         return;
                       }
                       server->append(std::string(kChunk, 'a'));
                     }),
                     self);
  }

  // Does nothing after "finished". Otherwise it copies the text, counts it in sent_ and unpauses
  // the message so libsoup writes it.
  void append(const std::string& text) {
    if (!message_) return;
    soup_message_body_append(soup_server_message_get_response_body(message_), SOUP_MEMORY_COPY, text.data(),
                             text.size());
    sent_ += text.size();
    soup_server_message_unpause(message_);
  }

  Answer answer_;
  SoupServer* server_;
  std::string url_;
  SoupServerMessage* message_ = nullptr;
  // Source id of the trickle timer, 0 when none is pending.
  guint trickleTimer_ = 0;
  bool requested_ = false;
  bool over_ = false;
  std::size_t sent_ = 0;
};

class ConfigManagerHostileAnswerTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConfigManagerHostileAnswerTest, RoutesByTheDeadlineWithBoundedMemoryAndDropsTheRequest) {
  constexpr auto deadline = 2s;
  HostileServer server(GetParam().answer);
  services::RemoteConfig config(server.url());
  auto manager = ConfigManager::create(config, deadline);

  // VmHWM only ever grows, so the difference from this baseline bounds what the fetch and the
  // in-process server added.
  const long peakBefore = peakResidentKilobytes();
  ASSERT_GT(peakBefore, 0);
  int calls = 0;
  bool newOnboardingEnabled = false;
  testing::internal::CaptureStderr();
  const auto started = std::chrono::steady_clock::now();
  manager->fetch([&] {
    ++calls;
    newOnboardingEnabled = manager->newOnboardingEnabled();
  });
  // Well past the deadline: a main loop stalled by the answer shows here.
  const bool routed = testsupport::spinUntil([&] { return calls > 0; }, deadline + 3s);
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(routed);
  EXPECT_LE(waited, deadline + 1s);
  EXPECT_TRUE(server.requested());
  EXPECT_TRUE(newOnboardingEnabled) << "the values in code stay";
  EXPECT_FALSE(manager->showAlert()) << "nothing of the refused answer is used";

  // The client gives the request up by the deadline at the latest.
  EXPECT_TRUE(testsupport::spinUntil([&] { return server.requestOver(); }, 2s)) << "the request is still open";
  // A snapshot and a 300 ms pause: a live trickle would add about three bytes in that time, and a
  // live chunked answer would add whole chunks.
  const std::size_t sentWhenOver = server.bytesSent();
  testsupport::spinFor(300ms);
  EXPECT_EQ(server.bytesSent(), sentWhenOver) << "the answer is still being sent";
  const std::string console = testing::internal::GetCapturedStderr();
  // The three size cases expect the 65536-byte limit in the console, and the trickle case expects
  // the deadline message.
  EXPECT_NE(console.find(GetParam().consoleReason), std::string::npos) << console;
  EXPECT_EQ(calls, 1);

  // 100 * 1024 kB is 100 MB, an order of magnitude above any single answer's own size.
  const long grownKilobytes = peakResidentKilobytes() - peakBefore;
  EXPECT_LT(grownKilobytes, 100 * 1024) << "peak resident size grew by " << grownKilobytes << " kB";
}

// The third argument makes each case's name its gtest name.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConfigManagerHostileAnswerTest,
    ::testing::Values(Case{"Endless", Answer::endless, "longer than 65536 bytes"},
                      Case{"TenMegabytes", Answer::tenMegabytes, "longer than 65536 bytes"},
                      Case{"TenMegabytesChunked", Answer::tenMegabytesChunked, "longer than 65536 bytes"},
                      Case{"Trickle", Answer::trickle, "no complete answer within 2 s"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
