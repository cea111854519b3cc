#include "platform/services/core/RemoteConfig.hpp"

#include <libsoup/soup.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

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
  unsigned fetchedGeneration = 0;
  unsigned activeGeneration = 0;
  RemoteConfigFetchStatus lastStatus = RemoteConfigFetchStatus::noFetchYet;
  std::optional<std::chrono::steady_clock::time_point> lastSuccess;

  // Main thread only.
  SessionPtr session;
  CancellablePtr cancellable{g_cancellable_new()};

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
  if (!defaultInstance.compare_exchange_strong(expected, instance)) delete instance;
}

RemoteConfig::RemoteConfig(std::string url)
    : url_(std::move(url)),
      state_(std::make_shared<State>()),
      activationQueue_(std::make_unique<dispatch::SerialQueue>("RemoteConfig")) {}

RemoteConfig::~RemoteConfig() {
  // A fetch still in flight is dropped: nobody is left to hear its answer.
  g_cancellable_cancel(state_->cancellable.get());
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
  return found != state_->active.end() && found->second;
}

void RemoteConfig::fetch(double expirationDuration, FetchCompletion completion) {
  auto state = state_;
  auto deliverLater = [&](RemoteConfigFetchStatus status, std::optional<RemoteConfigError> error) {
    dispatch::MainQueue::async([completion = std::move(completion), status, error = std::move(error)] {
      if (completion) completion(status, error);
    });
  };

  bool fresh = false, throttled = false;
  {
    std::lock_guard lock(state->mutex);
    if (state->lastSuccess) {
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
    state->session.reset(soup_session_new_with_options("timeout", kRequestTimeoutSeconds, nullptr));
  }
  struct Request {
    std::shared_ptr<State> state;
    MessagePtr message;
    FetchCompletion completion;
  };
  SoupMessage* sent = message.get();
  auto* request = new Request{state, std::move(message), std::move(completion)};
  soup_session_send_and_read_async(
      state->session.get(), sent, G_PRIORITY_DEFAULT, state->cancellable.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Request> request(static_cast<Request*>(data));
        GError* rawError = nullptr;
        BytesPtr body(soup_session_send_and_read_finish(SOUP_SESSION(source), result, &rawError));
        ErrorPtr error(rawError);
        State& state = *request->state;
        auto finish = [&](RemoteConfigFetchStatus status, std::optional<RemoteConfigError> failure) {
          if (request->completion) request->completion(status, std::move(failure));
        };
        if (!body) {
          if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
          return finish(RemoteConfigFetchStatus::failure, state.fail(error ? error->message : "no answer"));
        }
        const guint status = soup_message_get_status(request->message.get());
        if (status < 200 || status > 299) {
          return finish(RemoteConfigFetchStatus::failure,
                        state.fail("the server answered HTTP " + std::to_string(status)));
        }
        gsize size = 0;
        const auto* bytes = static_cast<const char*>(g_bytes_get_data(body.get(), &size));
        auto parsed = RemoteConfigDocument::parse(std::string_view(bytes ? bytes : "", size));
        if (!parsed.values) return finish(RemoteConfigFetchStatus::failure, state.fail(parsed.error));
        {
          std::lock_guard lock(state.mutex);
          state.fetched = std::move(*parsed.values);
          ++state.fetchedGeneration;
          state.lastSuccess = std::chrono::steady_clock::now();
          state.lastStatus = RemoteConfigFetchStatus::success;
        }
        finish(RemoteConfigFetchStatus::success, std::nullopt);
      },
      request);
}

void RemoteConfig::activate(ActivateCompletion completion) {
  activationQueue_->async([state = state_, completion = std::move(completion)] {
    bool changed = false;
    std::optional<RemoteConfigError> error;
    {
      std::lock_guard lock(state->mutex);
      if (state->fetchedGeneration == state->activeGeneration) {
        error = RemoteConfigError{"nothing new to activate: the most recent fetch is already active"};
      } else {
        changed = state->active != state->fetched;
        state->active = state->fetched;
        state->activeGeneration = state->fetchedGeneration;
      }
    }
    if (completion) completion(changed, std::move(error));
  });
}

}  // namespace services
