/*
 * Fetches a remote configuration document over HTTP with libsoup and keeps two copies of its
 * values: the fetched ones, replaced by each successful fetch, and the active ones, replaced only
 * by activate(). State is shared by the client, its requests and queued activations, so a request
 * outliving the client still has somewhere to write. Its mutex guards values, settings and status,
 * while the session and in-flight set are used from the main thread. fetch() may answer at once
 * under the freshness and throttling rules; otherwise a Request reads the body in chunks under a
 * deadline and reports through the completion.
 */
#include "platform/services/core/RemoteConfig.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#include "platform/dispatch/MainQueue.hpp"
#include "platform/dispatch/SerialQueue.hpp"
#include "platform/services/core/RemoteConfigDocument.hpp"

namespace services {

namespace {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using SessionPtr = std::unique_ptr<SoupSession, GObjectUnref>;
using MessagePtr = std::unique_ptr<SoupMessage, GObjectUnref>;
using CancellablePtr = std::unique_ptr<GCancellable, GObjectUnref>;
using BytesPtr = std::unique_ptr<GBytes, GBytesUnref>;
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

// A request nobody answers is given up by libsoup after this long; callers
// that cannot wait that long keep their own, shorter deadline.
constexpr guint kRequestTimeoutSeconds = 60;

std::atomic<RemoteConfig*> defaultInstance{nullptr};

}  // namespace

struct RemoteConfig::State {
  mutable std::mutex mutex;
  RemoteConfigSettings settings;
  RemoteConfigDocument::Values fetched;
  RemoteConfigDocument::Values active;
  // Counts successful fetches. activate compares it with activeGeneration to tell whether anything
  // new arrived, even when the values are identical.
  unsigned fetchedGeneration = 0;
  unsigned activeGeneration = 0;
  RemoteConfigFetchStatus lastStatus = RemoteConfigFetchStatus::noFetchYet;
  std::optional<std::chrono::steady_clock::time_point> lastSuccess;

  // Main thread only.
  SessionPtr session;
  // Requests still under way, so that a client going away can stop them.
  std::set<GCancellable*> inFlight;

  void setStatus(RemoteConfigFetchStatus status) {
    std::lock_guard lock(mutex);
    lastStatus = status;
  }

  RemoteConfigError fail(const std::string& reason) {
    std::fprintf(stderr, "Remote config fetch failed: %s.\n", reason.c_str());
    setStatus(RemoteConfigFetchStatus::failure);
    return RemoteConfigError{reason};
  }
};

RemoteConfig& RemoteConfig::remoteConfig() {
  RemoteConfig* instance = defaultInstance.load();
  // Calling before AppPlatform::configure() ends the process instead of returning an unusable
  // client.
  if (!instance) {
    std::fprintf(stderr, "The remote configuration client was used before AppPlatform::configure().\n");
    std::abort();
  }
  return *instance;
}

void RemoteConfig::registerDefaultInstance(std::string url) {
  // Lives as long as the process, like the platform it belongs to.
  auto* instance = new RemoteConfig(std::move(url));
  RemoteConfig* expected = nullptr;
  // A second registration leaves the first instance in place and deletes its own.
  if (!defaultInstance.compare_exchange_strong(expected, instance)) delete instance;
}

RemoteConfig::RemoteConfig(std::string url)
    : url_(std::move(url)),
      state_(std::make_shared<State>()),
      activationQueue_(std::make_unique<dispatch::SerialQueue>("RemoteConfig")) {}

RemoteConfig::~RemoteConfig() {
  // A fetch still in flight is dropped: nobody is left to hear its answer.
  const auto inFlight = state_->inFlight;
  // Cancelled requests end in failed() with G_IO_ERROR_CANCELLED and finish without calling their
  // completion. They hold their own reference to State, so freeing the client leaves nothing
  // dangling. The set is copied first because finishing requests erase from it.
  for (GCancellable* cancellable : inFlight) g_cancellable_cancel(cancellable);
}

void RemoteConfig::setConfigSettings(const RemoteConfigSettings& settings) {
  std::lock_guard lock(state_->mutex);
  state_->settings = settings;
}

RemoteConfigSettings RemoteConfig::configSettings() const {
  std::lock_guard lock(state_->mutex);
  return state_->settings;
}

RemoteConfigFetchStatus RemoteConfig::lastFetchStatus() const {
  std::lock_guard lock(state_->mutex);
  return state_->lastStatus;
}

bool RemoteConfig::boolValue(const std::string& key) const {
  std::lock_guard lock(state_->mutex);
  auto found = state_->active.find(key);
  // A key absent from the active values reads as false; fetched values that are not yet activated
  // are never seen here.
  return found != state_->active.end() && found->second;
}

// One request to the server: headers, then the body read piece by piece up
// to the size limit, under the fetch's own deadline. Main thread only; frees
// itself once it has finished.
struct RemoteConfig::Request {
  std::shared_ptr<State> state;
  MessagePtr message;
  FetchCompletion completion;
  CancellablePtr cancellable{g_cancellable_new()};
  std::unique_ptr<GInputStream, GObjectUnref> body;
  std::string document;
  guint deadline = 0;
  double timeout = 0;
  bool timedOut = false;

  static void start(std::shared_ptr<State> state, MessagePtr message, FetchCompletion completion,
                    double timeout) {
    // The request owns itself from here until finish() deletes it; each GLib callback gets the raw
    // pointer as its user data.
    auto* request = new Request{std::move(state), std::move(message), std::move(completion)};
    request->timeout = timeout;
    request->state->inFlight.insert(request->cancellable.get());
    // The timeout is in seconds and is converted to milliseconds, with negative values clamped to
    // 0: 2.5 gives 2500 ms.
    request->deadline = g_timeout_add(
        static_cast<guint>(std::max(0.0, timeout) * 1000),
        [](gpointer data) -> gboolean {
          auto* request = static_cast<Request*>(data);
          request->deadline = 0;
          request->timedOut = true;
          // Whatever is pending ends with G_IO_ERROR_CANCELLED, and the
          // connection goes with it.
          g_cancellable_cancel(request->cancellable.get());
          return G_SOURCE_REMOVE;
        },
        request);
    soup_session_send_async(request->state->session.get(), request->message.get(), G_PRIORITY_DEFAULT,
                            request->cancellable.get(), &Request::headersArrived, request);
  }

  static void headersArrived(GObject* source, GAsyncResult* result, gpointer data) {
    auto* request = static_cast<Request*>(data);
    GError* rawError = nullptr;
    request->body.reset(soup_session_send_finish(SOUP_SESSION(source), result, &rawError));
    ErrorPtr error(rawError);
    // No stream means the send failed; failed() tells timeout, cancellation and other errors
    // apart.
    if (!request->body) return request->failed(error.get());
    const guint status = soup_message_get_status(request->message.get());
    if (status < 200 || status > 299)
      return request->finish(RemoteConfigFetchStatus::failure,
                             request->state->fail("the server answered HTTP " + std::to_string(status)));
    const goffset announced =
        soup_message_headers_get_content_length(soup_message_get_response_headers(request->message.get()));
    // A declared length above the limit fails before any body is read; a response announcing no
    // length is checked while reading instead.
    if (announced > static_cast<goffset>(maximumDocumentSize)) return request->tooLong();
    request->readMore();
  }

  void readMore() {
    // One byte past the limit is enough to know the answer is too long.
    const gsize wanted = maximumDocumentSize + 1 - document.size();
    g_input_stream_read_bytes_async(body.get(), std::min<gsize>(wanted, 16 * 1024), G_PRIORITY_DEFAULT,
                                    cancellable.get(), &Request::bytesArrived, this);
  }

  static void bytesArrived(GObject* source, GAsyncResult* result, gpointer data) {
    auto* request = static_cast<Request*>(data);
    GError* rawError = nullptr;
    BytesPtr bytes(g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &rawError));
    ErrorPtr error(rawError);
    if (!bytes) return request->failed(error.get());
    gsize size = 0;
    const auto* chunk = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    // A zero-length read marks the end of the body, so the document is parsed only then.
    if (size == 0) return request->complete();
    request->document.append(chunk, size);
    if (request->document.size() > maximumDocumentSize) return request->tooLong();
    request->readMore();
  }

  void tooLong() {
    finish(RemoteConfigFetchStatus::failure,
           state->fail("the answer is longer than " + std::to_string(maximumDocumentSize) + " bytes"));
  }

  void failed(const GError* error) {
    // Checked first because a timeout also cancels the cancellable, so its error is
    // G_IO_ERROR_CANCELLED too; timedOut is what tells the two apart.
    if (timedOut) {
      char seconds[32];
      std::snprintf(seconds, sizeof seconds, "%g", timeout);
      return finish(RemoteConfigFetchStatus::failure,
                    state->fail(std::string("no complete answer within ") + seconds + " s"));
    }
    // Cancelled because the client is gone: nobody is left to tell.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return finish(std::nullopt, std::nullopt);
    finish(RemoteConfigFetchStatus::failure, state->fail(error && error->message ? error->message : "no answer"));
  }

  void complete() {
    auto parsed = RemoteConfigDocument::parse(document);
    // A document that fails to parse leaves the fetched values and fetchedGeneration untouched.
    if (!parsed.values) return finish(RemoteConfigFetchStatus::failure, state->fail(parsed.error));
    {
      std::lock_guard lock(state->mutex);
      state->fetched = std::move(*parsed.values);
      ++state->fetchedGeneration;
      state->lastSuccess = std::chrono::steady_clock::now();
      state->lastStatus = RemoteConfigFetchStatus::success;
    }
    finish(RemoteConfigFetchStatus::success, std::nullopt);
  }

  // Ends the request: the connection is dropped unless the answer was read
  // to its end, then the completion (if any) runs and the request is freed.
  void finish(std::optional<RemoteConfigFetchStatus> status, std::optional<RemoteConfigError> failure) {
    std::unique_ptr<Request> self(this);
    // The deadline source is removed before the request is deleted, so its callback can never run
    // on freed memory.
    if (deadline) g_source_remove(deadline);
    deadline = 0;
    state->inFlight.erase(cancellable.get());
    g_cancellable_cancel(cancellable.get());
    if (body) g_input_stream_close(body.get(), nullptr, nullptr);
    document.clear();
    // No status means the request was cancelled along with its client, so the completion is
    // skipped.
    if (status && completion) completion(*status, std::move(failure));
  }
};

void RemoteConfig::fetch(double expirationDuration, FetchCompletion completion) {
  auto state = state_;
  // Answers that need no request are posted to the main queue, so their completions run after
  // fetch() returns. Each call reaches this at most once, since it moves the completion.
  auto deliverLater = [&](RemoteConfigFetchStatus status, std::optional<RemoteConfigError> error) {
    dispatch::MainQueue::async([completion = std::move(completion), status, error = std::move(error)] {
      if (completion) completion(status, error);
    });
  };

  bool fresh = false, throttled = false;
  {
    std::lock_guard lock(state->mutex);
    if (state->lastSuccess) {
      // Seconds since the last success decide. With expirationDuration 3600 and a success 100 s
      // ago, the cached values count as fresh. At 4000 s with minimumFetchInterval 43200, the
      // fetch is throttled. With no success yet, neither applies.
      const double age = std::chrono::duration<double>(std::chrono::steady_clock::now() - *state->lastSuccess).count();
      fresh = age < expirationDuration;
      throttled = !fresh && age < state->settings.minimumFetchInterval;
    }
  }
  if (fresh) {
    state->setStatus(RemoteConfigFetchStatus::success);
    return deliverLater(RemoteConfigFetchStatus::success, std::nullopt);
  }
  if (throttled) {
    std::fprintf(stderr, "Remote config fetch throttled: the last fetch is within the minimum fetch interval.\n");
    state->setStatus(RemoteConfigFetchStatus::throttled);
    return deliverLater(RemoteConfigFetchStatus::throttled,
                        RemoteConfigError{"the last fetch is within the minimum fetch interval"});
  }
  if (url_.empty()) {
    return deliverLater(RemoteConfigFetchStatus::failure, state->fail("no remote configuration URL is set"));
  }
  MessagePtr message(soup_message_new("GET", url_.c_str()));
  if (!message) {
    return deliverLater(RemoteConfigFetchStatus::failure, state->fail("\"" + url_ + "\" is not a valid URL"));
  }
  if (!state->session) {
    // Created on the first request that gets this far and reused by later ones.
    state->session.reset(soup_session_new_with_options("timeout", kRequestTimeoutSeconds, nullptr));
  }
  double timeout = 0;
  {
    std::lock_guard lock(state->mutex);
    timeout = state->settings.fetchTimeout;
  }
  // fetchTimeout, the deadline for the whole answer, is read under the lock, but the request
  // starts outside it.
  Request::start(state, std::move(message), std::move(completion), timeout);
}

void RemoteConfig::activate(ActivateCompletion completion) {
  // Activations run one after another on the serial queue, and the completion runs there as well
  // rather than on the main queue.
  activationQueue_->async([state = state_, completion = std::move(completion)] {
    bool changed = false;
    std::optional<RemoteConfigError> error;
    {
      std::lock_guard lock(state->mutex);
      if (state->fetchedGeneration == state->activeGeneration) {
        error = RemoteConfigError{"nothing new to activate: the most recent fetch is already active"};
      } else {
        // changed compares values, not generations: two fetches of the same document make activate
        // succeed with changed false. Before any successful fetch both generations are 0, so
        // activate reports an error.
        changed = state->active != state->fetched;
        state->active = state->fetched;
        state->activeGeneration = state->fetchedGeneration;
      }
    }
    if (completion) completion(changed, std::move(error));
  });
}

}  // namespace services
