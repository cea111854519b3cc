/*
 * Drives ConfigManager::fetch against a local configtest::ConfigServer and records what the
 * completion sees. start registers a completion that snapshots the manager's values and checks
 * that fetch did not run it synchronously. fetchAndWait then spins the main loop until the
 * completion has run, spins 50 ms more to catch a second call, and checks for exactly one call on
 * the main thread. The tests vary the served document, status, delay and deadline. Successful
 * answers must be activated before the completion runs, and failures or deadlines must leave the
 * values in code.
 */
#include "managers/ConfigManager.hpp"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/dispatch/MainQueue.hpp"
#include "platform/services/core/AppPlatform.hpp"
#include "platform/services/core/Bundle.hpp"
#include "support/core/MainLoop.hpp"
#include "support/core/ConfigServer.hpp"

using namespace std::chrono_literals;
using services::RemoteConfig;

namespace {

// Filled in by the completion that start registers. It stays at its defaults if the completion
// never runs.
struct Outcome {
  int calls = 0;
  bool onMainThread = false;
  bool showAlert = false;
  bool newOnboardingEnabled = false;
};

class ConfigManagerTest : public ::testing::Test {
 protected:
  // Starts a fetch; the completion records what the manager held when it ran.
  void start(ConfigManager& manager, Outcome& outcome) {
    // The completion captures manager and outcome by reference, so both must outlive it;
    // fetchAndWait keeps them alive by spinning until it has run.
    manager.fetch([&] {
      ++outcome.calls;
      outcome.onMainThread = dispatch::MainQueue::isMainThread();
      outcome.showAlert = manager.showAlert();
      outcome.newOnboardingEnabled = manager.newOnboardingEnabled();
    });
    // Checked right after fetch returns, so even a failure that finishes at once must complete
    // later from the loop.
    EXPECT_EQ(outcome.calls, 0) << "the completion ran inside fetch";
  }

  Outcome fetchAndWait(ConfigManager& manager) {
    Outcome outcome;
    start(manager, outcome);
    EXPECT_TRUE(testsupport::spinUntil([&] { return outcome.calls > 0; }, 10s));
    // The extra 50 ms gives a duplicate completion the chance to show before the count is checked.
    testsupport::spinFor(50ms);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.onMainThread);
    return outcome;
  }

  configtest::ConfigServer server;
  // Declared after server, so server is constructed first and its URL is ready here.
  RemoteConfig config{server.url()};
};

TEST_F(ConfigManagerTest, StartsWithTheValuesInCode) {
  auto manager = ConfigManager::create(config);
  EXPECT_FALSE(manager->showAlert());
  EXPECT_TRUE(manager->newOnboardingEnabled());
}

struct Sent {
  const char* name;
  const char* document;
  bool showAlert;
  bool newOnboardingEnabled;
};

void PrintTo(const Sent& sent, std::ostream* out) { *out << sent.name; }

class ConfigManagerSentTest : public ConfigManagerTest, public ::testing::WithParamInterface<Sent> {};

// The values are compared both inside the completion and afterwards, so activation must already be
// done when the completion runs.
TEST_P(ConfigManagerSentTest, ActivatedValuesAreSetBeforeTheCompletion) {
  server.respond(GetParam().document);
  auto manager = ConfigManager::create(config, 10s);
  auto outcome = fetchAndWait(*manager);
  EXPECT_EQ(outcome.showAlert, GetParam().showAlert);
  EXPECT_EQ(outcome.newOnboardingEnabled, GetParam().newOnboardingEnabled);
  EXPECT_EQ(manager->showAlert(), GetParam().showAlert);
  EXPECT_EQ(manager->newOnboardingEnabled(), GetParam().newOnboardingEnabled);
}

// A key the server does not send reads false, also for newOnboardingEnabled
// whose value in code is true.
INSTANTIATE_TEST_SUITE_P(
    Documents, ConfigManagerSentTest,
    ::testing::Values(Sent{"BothOn", R"({"showRareUsAlert": true, "newOnboardingEnabled": true})", true, true},
                      Sent{"BothOff", R"({"showRareUsAlert": false, "newOnboardingEnabled": false})", false, false},
                      Sent{"NothingSent", "{}", false, false},
                      Sent{"OnlyRating", R"({"showRareUsAlert": true})", true, false},
                      Sent{"OnlyOnboarding", R"({"newOnboardingEnabled": true, "other": true})", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A one-hour minimum interval would normally throttle the second fetch. The server must still see
// two requests, the second answer must win, and the settings read back a minimum interval of 0.
TEST_F(ConfigManagerTest, FetchOverridesAThrottlingInterval) {
  server.respond(R"({"showRareUsAlert": true})");
  config.setConfigSettings({.minimumFetchInterval = 3600});
  auto first = ConfigManager::create(config, 10s);
  fetchAndWait(*first);
  server.respond(R"({"showRareUsAlert": false})");
  auto second = ConfigManager::create(config, 10s);
  auto outcome = fetchAndWait(*second);
  EXPECT_EQ(server.requests(), 2) << "every launch asks the server";
  EXPECT_FALSE(outcome.showAlert);
  EXPECT_EQ(config.configSettings().minimumFetchInterval, 0);
}

// Four failures: a closed port, an empty URL, a 503, and a bool sent as the string "yes". The 60 s
// deadline is far beyond fetchAndWait's 10 s wait, so each completion must come from the failure
// itself.
TEST_F(ConfigManagerTest, FailuresCompleteAtOnceWithTheValuesInCode) {
  configtest::ConfigServer broken;
  broken.respond(R"({"showRareUsAlert": true})", 503);
  configtest::ConfigServer malformed;
  malformed.respond(R"({"showRareUsAlert": "yes"})");
  const std::string urls[] = {configtest::closedPortURL(), "", broken.url(), malformed.url()};
  for (const auto& url : urls) {
    RemoteConfig failing(url);
    // A deadline far beyond the wait below: the fallback must not wait for it.
    auto manager = ConfigManager::create(failing, 60s);
    auto outcome = fetchAndWait(*manager);
    EXPECT_FALSE(outcome.showAlert) << url;
    EXPECT_TRUE(outcome.newOnboardingEnabled) << url;
  }
}

// The 150 ms deadline comes well before the 600 ms answer. The completion must run with the values
// in code, and the later answer must change nothing.
TEST_F(ConfigManagerTest, SlowServerPastTheDeadlineIsIgnored) {
  server.respond(R"({"showRareUsAlert": true, "newOnboardingEnabled": false})");
  server.answerAfter(600ms);
  auto manager = ConfigManager::create(config, 150ms);
  auto outcome = fetchAndWait(*manager);
  EXPECT_EQ(server.answered(), 0) << "the deadline should have come first";
  EXPECT_FALSE(outcome.showAlert);
  EXPECT_TRUE(outcome.newOnboardingEnabled);

  // The request ended with the deadline: the late answer is never read, so
  // there is no second completion and nothing to activate.
  ASSERT_TRUE(testsupport::spinUntil(
      [&] { return config.lastFetchStatus() == services::RemoteConfigFetchStatus::failure; }, 5s));
  // Waits until the server has actually sent its delayed answer, then 200 ms more for any late
  // handling to surface.
  ASSERT_TRUE(testsupport::spinUntil([&] { return server.answered() == 1; }, 5s));
  testsupport::spinFor(200ms);
  EXPECT_EQ(config.lastFetchStatus(), services::RemoteConfigFetchStatus::failure);
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_FALSE(manager->showAlert());
  EXPECT_TRUE(manager->newOnboardingEnabled());
  EXPECT_FALSE(config.boolValue("showRareUsAlert")) << "a late answer must not be activated";
}

TEST_F(ConfigManagerTest, AnswerWithinTheDeadlineIsUsed) {
  server.respond(R"({"showRareUsAlert": true, "newOnboardingEnabled": false})");
  server.answerAfter(100ms);
  auto manager = ConfigManager::create(config, 3s);
  auto outcome = fetchAndWait(*manager);
  EXPECT_TRUE(outcome.showAlert);
  EXPECT_FALSE(outcome.newOnboardingEnabled);
  testsupport::spinFor(100ms);
  EXPECT_EQ(outcome.calls, 1);
}

// Created without a deadline. No completion by 4.5 s but one within 3 s more puts the default
// between 4.5 and 7.5 s. The server must get exactly one request.
TEST_F(ConfigManagerTest, SilentServerCompletesAfterFiveSeconds) {
  server.neverAnswer();
  auto manager = ConfigManager::create(config);
  Outcome outcome;
  start(*manager, outcome);
  testsupport::spinFor(4500ms);
  EXPECT_EQ(outcome.calls, 0) << "completed before the five-second deadline";
  ASSERT_TRUE(testsupport::spinUntil([&] { return outcome.calls > 0; }, 3s));
  EXPECT_TRUE(outcome.onMainThread);
  EXPECT_FALSE(outcome.showAlert);
  EXPECT_TRUE(outcome.newOnboardingEnabled);
  EXPECT_EQ(server.requests(), 1);
}

// After the caller resets its pointer, the pending fetch keeps the manager alive until the
// completion runs. 100 ms after that, the manager is gone.
TEST_F(ConfigManagerTest, CompletionRunsAfterTheCallerLetGoOfTheManager) {
  server.respond(R"({"showRareUsAlert": true})");
  server.answerAfter(50ms);
  int calls = 0;
  auto manager = ConfigManager::create(config, 10s);
  std::weak_ptr<ConfigManager> weak = manager;
  manager->fetch([&] { ++calls; });
  manager.reset();
  EXPECT_FALSE(weak.expired()) << "the fetch holds the manager until it completes";
  ASSERT_TRUE(testsupport::spinUntil([&] { return calls > 0; }, 5s));
  testsupport::spinFor(100ms);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(weak.expired());
}

// The shared manager takes its URL from remoteConfigURL in the main bundle's Info.json. The
// replacement bundle serves only that path, built from the fixture server's URL. The platform is
// configured before shared() is first called here.
TEST_F(ConfigManagerTest, SharedManagerUsesTheDeploymentURL) {
  server.respond(R"({"showRareUsAlert": true, "newOnboardingEnabled": false})");
  const std::string info = R"({"remoteConfigURL": ")" + server.url() + R"("})";
  services::Bundle::replaceMain(std::make_shared<services::Bundle>(
      [info](const std::string& path) -> std::optional<std::string> {
        if (path == "Info.json") return info;
        return std::nullopt;
      },
      std::nullopt));
  services::AppPlatform::configure();

  ConfigManager& shared = ConfigManager::shared();
  EXPECT_EQ(&shared, &ConfigManager::shared());
  auto outcome = fetchAndWait(shared);
  EXPECT_TRUE(outcome.showAlert);
  EXPECT_FALSE(outcome.newOnboardingEnabled);
  EXPECT_EQ(server.requests(), 1);
}

}  // namespace
