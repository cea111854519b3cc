/*
 * Drives a remote configuration client against a local test server and checks its fetch and
 * activate cycle. A fetch asks for a JSON object of booleans and reports success, failure or
 * throttling on the main thread. Activate then makes the last good fetch the values boolValue
 * reads, and reports on another thread whether anything changed. The fixture's helpers start each
 * call and spin until its completion comes, so tests read top to bottom. The server counts
 * requests and can answer late, never, or with a chosen body and HTTP status.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "platform/dispatch/MainQueue.hpp"
#include "platform/services/core/RemoteConfig.hpp"
#include "support/core/MainLoop.hpp"
#include "support/core/ConfigServer.hpp"

using namespace std::chrono_literals;
using services::RemoteConfig;
using services::RemoteConfigError;
using Status = services::RemoteConfigFetchStatus;

namespace {

// What one fetch completion saw; calls counts deliveries, which must come to exactly one.
struct FetchResult {
  int calls = 0;
  Status status = Status::noFetchYet;
  std::optional<RemoteConfigError> error;
  bool onMainThread = false;
};

// calls is atomic because the completion runs on another thread while the test thread polls it;
// the other fields are written before the increment and read only after it is seen.
struct ActivateResult {
  std::atomic<int> calls{0};
  bool changed = false;
  std::optional<RemoteConfigError> error;
  std::thread::id thread;
};

class RemoteConfigTest : public ::testing::Test {
 protected:
  // Fetches and waits for the completion, checking it arrives once, later,
  // on the main thread.
  FetchResult fetch(RemoteConfig& config, double expiration = 0) {
    FetchResult result;
    // The completion captures result by reference, so the helper must not return before it has
    // run; the spinUntil below makes sure of that.
    config.fetch(expiration, [&](Status status, std::optional<RemoteConfigError> error) {
      ++result.calls;
      result.status = status;
      result.error = std::move(error);
      result.onMainThread = dispatch::MainQueue::isMainThread();
    });
    EXPECT_EQ(result.calls, 0) << "the completion ran inside fetch";
    EXPECT_TRUE(testsupport::spinUntil([&] { return result.calls > 0; }, 10s));
    // Spinning 20 ms more gives a duplicate delivery time to show up before the count is checked.
    testsupport::spinFor(20ms);
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.onMainThread);
    return result;
  }

  void activate(RemoteConfig& config, ActivateResult& result) {
    config.activate([&](bool changed, std::optional<RemoteConfigError> error) {
      result.changed = changed;
      result.error = std::move(error);
      result.thread = std::this_thread::get_id();
      ++result.calls;
    });
    // ASSERT in a void helper returns from the helper only; the calling test goes on.
    ASSERT_TRUE(testsupport::spinUntil([&] { return result.calls.load() > 0; }, 5s));
  }

  // A client that asks the server every time unless a test says otherwise.
  static std::unique_ptr<RemoteConfig> client(const std::string& url) {
    auto config = std::make_unique<RemoteConfig>(url);
    // An interval of zero switches throttling off, so each fetch with the default expiration
    // reaches the server.
    config->setConfigSettings({.minimumFetchInterval = 0});
    return config;
  }

  // Each test has its own server with its own request count.
  configtest::ConfigServer server;
};

TEST_F(RemoteConfigTest, FetchedValuesAreReadOnlyAfterActivation) {
  server.respond(R"({"newOnboardingEnabled": true, "showRareUsAlert": false})");
  RemoteConfig config(server.url());
  EXPECT_EQ(config.lastFetchStatus(), Status::noFetchYet);
  config.setConfigSettings({.minimumFetchInterval = 0});

  auto fetched = fetch(config);
  EXPECT_EQ(fetched.status, Status::success);
  EXPECT_FALSE(fetched.error);
  EXPECT_EQ(config.lastFetchStatus(), Status::success);
  // A successful fetch alone leaves boolValue on its default, false.
  EXPECT_FALSE(config.boolValue("newOnboardingEnabled")) << "fetched values must wait for activation";

  ActivateResult activated;
  activate(config, activated);
  EXPECT_TRUE(activated.changed);
  EXPECT_FALSE(activated.error);
  EXPECT_NE(activated.thread, std::this_thread::get_id()) << "activation completes on the client's worker";

  const std::pair<const char*, bool> expected[] = {
      {"newOnboardingEnabled", true}, {"showRareUsAlert", false}, {"notSent", false}, {"", false}};
  for (const auto& [key, value] : expected) EXPECT_EQ(config.boolValue(key), value) << key;
}

TEST_F(RemoteConfigTest, ActivationReportsWhetherAnythingChanged) {
  auto owned = client(server.url());
  RemoteConfig& config = *owned;
  server.respond(R"({"showRareUsAlert": true})");

  ActivateResult nothingFetched;
  activate(config, nothingFetched);
  EXPECT_FALSE(nothingFetched.changed);
  // With nothing fetched, activation reports an error and no change.
  EXPECT_TRUE(nothingFetched.error) << "nothing was fetched, nothing to activate";

  fetch(config);
  ActivateResult first;
  activate(config, first);
  EXPECT_TRUE(first.changed);

  ActivateResult again;
  activate(config, again);
  // Activating the same fetch a second time has nothing new and reports an error.
  EXPECT_FALSE(again.changed);
  EXPECT_TRUE(again.error);
  EXPECT_TRUE(config.boolValue("showRareUsAlert"));

  fetch(config);  // the same document again
  ActivateResult same;
  activate(config, same);
  // Equal values fetched again activate without error but report no change, so changed compares
  // values, not fetches.
  EXPECT_FALSE(same.changed);
  EXPECT_FALSE(same.error);

  server.respond(R"({"showRareUsAlert": false})");
  fetch(config);
  ActivateResult different;
  activate(config, different);
  EXPECT_TRUE(different.changed);
  EXPECT_FALSE(config.boolValue("showRareUsAlert"));
}

// A refused answer: the body and HTTP status the server sends, and text that must appear in both
// the error message and the console line.
struct BadAnswer {
  const char* name;
  const char* body;
  guint status;
  const char* reason;  // part of the console line
};

void PrintTo(const BadAnswer& answer, std::ostream* out) { *out << answer.name; }

class RemoteConfigBadAnswerTest : public RemoteConfigTest, public ::testing::WithParamInterface<BadAnswer> {};

// Starts from active values that are all true, so any reset by the refused document would show as
// false at the end.
TEST_P(RemoteConfigBadAnswerTest, IsAFailedFetchThatKeepsTheActiveValues) {
  auto owned = client(server.url());
  RemoteConfig& config = *owned;
  server.respond(R"({"showRareUsAlert": true, "newOnboardingEnabled": true})");
  fetch(config);
  ActivateResult activated;
  activate(config, activated);

  server.respond(GetParam().body, GetParam().status);
  // The console line goes to stderr, captured around this one fetch.
  testing::internal::CaptureStderr();
  auto result = fetch(config);
  const std::string console = testing::internal::GetCapturedStderr();

  EXPECT_EQ(result.status, Status::failure);
  ASSERT_TRUE(result.error);
  EXPECT_NE(result.error->message.find(GetParam().reason), std::string::npos) << result.error->message;
  EXPECT_NE(console.find("Remote config fetch failed"), std::string::npos) << console;
  EXPECT_NE(console.find(GetParam().reason), std::string::npos) << console;
  EXPECT_EQ(config.lastFetchStatus(), Status::failure);

  ActivateResult afterFailure;
  activate(config, afterFailure);
  EXPECT_TRUE(afterFailure.error) << "a refused document must not become activatable";
  EXPECT_TRUE(config.boolValue("showRareUsAlert"));
  EXPECT_TRUE(config.boolValue("newOnboardingEnabled"));
}

// The cases cover bodies that do not parse, JSON that is not an object, values that are not
// booleans (a nested object among them), and HTTP error statuses even with a valid body.
INSTANTIATE_TEST_SUITE_P(
    Documents, RemoteConfigBadAnswerTest,
    ::testing::Values(BadAnswer{"Empty", "", 200, "not JSON"},
                      BadAnswer{"Truncated", R"({"showRareUsAlert": tr)", 200, "not JSON"},
                      BadAnswer{"Html", "<html>maintenance</html>", 200, "not JSON"},
                      BadAnswer{"Array", "[true, false]", 200, "not a JSON object"},
                      BadAnswer{"Boolean", "true", 200, "not a JSON object"},
                      BadAnswer{"Null", "null", 200, "not a JSON object"},
                      BadAnswer{"TextValue", R"({"showRareUsAlert": "true"})", 200, "\"showRareUsAlert\" is not a boolean"},
                      BadAnswer{"NumberValue", R"({"showRareUsAlert": true, "newOnboardingEnabled": 1})", 200,
                                "\"newOnboardingEnabled\" is not a boolean"},
                      BadAnswer{"NullValue", R"({"newOnboardingEnabled": null})", 200, "not a boolean"},
                      BadAnswer{"NestedValue", R"({"flags": {"showRareUsAlert": true}})", 200, "not a boolean"},
                      BadAnswer{"ServerError", R"({"showRareUsAlert": false})", 500, "HTTP 500"},
                      BadAnswer{"NotFound", "", 404, "HTTP 404"}),
    [](const auto& info) { return std::string(info.param.name); });

// A document padded with blanks to exactly `size` bytes.
std::string documentOfSize(std::size_t size) {
  // Blanks go after the opening brace, so the JSON stays valid at any size; size must be at least
  // 25, the length of the base document.
  std::string document = R"({"showRareUsAlert": true})";
  document.insert(1, size - document.size(), ' ');
  return document;
}

TEST_F(RemoteConfigTest, AnswersUpToTheSizeLimitAreReadAndLongerOnesRefused) {
  auto owned = client(server.url());
  RemoteConfig& config = *owned;
  // Exactly maximumDocumentSize bytes is accepted and one byte more refused; with the message
  // checked below, this pins the limit at 65536 bytes.
  server.respond(documentOfSize(RemoteConfig::maximumDocumentSize));
  EXPECT_EQ(fetch(config).status, Status::success);

  server.respond(documentOfSize(RemoteConfig::maximumDocumentSize + 1));
  testing::internal::CaptureStderr();
  auto refused = fetch(config);
  const std::string console = testing::internal::GetCapturedStderr();
  EXPECT_EQ(refused.status, Status::failure);
  ASSERT_TRUE(refused.error);
  EXPECT_NE(refused.error->message.find("longer than 65536 bytes"), std::string::npos) << refused.error->message;
  EXPECT_NE(console.find("Remote config fetch failed: the answer is longer than 65536 bytes"), std::string::npos)
      << console;
}

TEST_F(RemoteConfigTest, AnAnswerNotCompleteByTheFetchTimeoutFails) {
  server.respond(R"({"showRareUsAlert": true})");
  // The server takes the request but never completes the answer, so only the client's timeout ends
  // the fetch.
  server.neverAnswer();
  RemoteConfig config(server.url());
  config.setConfigSettings({.minimumFetchInterval = 0, .fetchTimeout = 0.2});
  const auto started = std::chrono::steady_clock::now();
  auto result = fetch(config);
  // The failure must not come before the 0.2 s timeout has passed.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
  EXPECT_EQ(result.status, Status::failure);
  ASSERT_TRUE(result.error);
  EXPECT_NE(result.error->message.find("no complete answer within 0.2 s"), std::string::npos) << result.error->message;
}

TEST_F(RemoteConfigTest, UnreachableOrMissingServerFails) {
  // A refused connection, an empty URL and an unparsable one; the refused connection has no fixed
  // wording, so its empty reason matches any message and only a non-empty message is required.
  const std::pair<std::string, const char*> cases[] = {
      {configtest::closedPortURL(), ""},
      {"", "no remote configuration URL"},
      {"not a url", "not a valid URL"},
  };
  for (const auto& [url, reason] : cases) {
    auto owned = client(url);
    RemoteConfig& config = *owned;
    auto result = fetch(config);
    EXPECT_EQ(result.status, Status::failure) << url;
    ASSERT_TRUE(result.error) << url;
    EXPECT_FALSE(result.error->message.empty());
    EXPECT_NE(result.error->message.find(reason), std::string::npos) << result.error->message;
    EXPECT_EQ(config.lastFetchStatus(), Status::failure);
  }
}

// After a success, a fetch within the interval still completes, with status throttled and an
// error, but sends no request.
TEST_F(RemoteConfigTest, FetchWithinMinimumIntervalOfASuccessIsThrottled) {
  server.respond(R"({"showRareUsAlert": true})");
  RemoteConfig config(server.url());
  config.setConfigSettings({.minimumFetchInterval = 3600});
  EXPECT_EQ(config.configSettings().minimumFetchInterval, 3600);

  EXPECT_EQ(fetch(config).status, Status::success);
  auto second = fetch(config);
  EXPECT_EQ(second.status, Status::throttled);
  EXPECT_TRUE(second.error);
  EXPECT_EQ(config.lastFetchStatus(), Status::throttled);
  EXPECT_EQ(server.requests(), 1) << "a throttled fetch must not reach the server";

  // A lowered interval applies to the very next fetch.
  config.setConfigSettings({.minimumFetchInterval = 0});
  EXPECT_EQ(fetch(config).status, Status::success);
  EXPECT_EQ(server.requests(), 2);
}

// Only a success starts the throttling window: after a failed fetch the next one reaches the
// server despite the hour-long interval.
TEST_F(RemoteConfigTest, NoThrottlingWithoutCachedValues) {
  server.respond("not json");
  RemoteConfig config(server.url());
  config.setConfigSettings({.minimumFetchInterval = 3600});
  EXPECT_EQ(fetch(config).status, Status::failure);
  server.respond(R"({"showRareUsAlert": true})");
  EXPECT_EQ(fetch(config).status, Status::success) << "a failed fetch leaves nothing to throttle on";
  EXPECT_EQ(server.requests(), 2);
}

// Throttling is off, so only the 3600-second expiration serves the second fetch from the first
// one's result; the request count shows it.
TEST_F(RemoteConfigTest, FetchWithinExpirationIsServedFromTheLastFetch) {
  server.respond(R"({"showRareUsAlert": true})");
  RemoteConfig config(server.url());
  config.setConfigSettings({.minimumFetchInterval = 0});
  EXPECT_EQ(fetch(config, 3600).status, Status::success);
  EXPECT_EQ(fetch(config, 3600).status, Status::success);
  EXPECT_EQ(server.requests(), 1);
  EXPECT_EQ(fetch(config, 0).status, Status::success);
  EXPECT_EQ(server.requests(), 2) << "expiration 0 always asks the server";
}

// The client is destroyed while its request waits 100 ms for the answer; 300 ms of spinning
// afterwards lets the late answer arrive, and the completion must never run.
TEST_F(RemoteConfigTest, AnswerForADestroyedClientIsDropped) {
  server.respond(R"({"showRareUsAlert": true})");
  server.answerAfter(100ms);
  int calls = 0;
  {
    RemoteConfig config(server.url());
    config.fetch(0, [&](Status, std::optional<RemoteConfigError>) { ++calls; });
    // Waiting for the request makes sure the fetch is under way when the client goes.
    ASSERT_TRUE(testsupport::spinUntil([&] { return server.requests() == 1; }, 5s));
  }
  testsupport::spinFor(300ms);
  EXPECT_EQ(calls, 0);
}

}  // namespace
