#include "modules/splash/SplashRules.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "managers/ConfigManager.hpp"
#include "support/core/MainLoop.hpp"
#include "support/core/ConfigServer.hpp"

using namespace std::chrono_literals;

namespace {

// What the server does this launch.
enum class Server { SendsOn, SendsOff, SendsNothing, Fails, Silent };

const char* name(Server s) {
  switch (s) {
    case Server::SendsOn: return "SendsOn";
    case Server::SendsOff: return "SendsOff";
    case Server::SendsNothing: return "SendsNothing";
    case Server::Fails: return "Fails";
    case Server::Silent: return "Silent";
  }
  return "?";
}

struct Case {
  bool isOndord;
  Server server;
  SplashDestination expected;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << (c.isOndord ? "Onboarded" : "FirstRun") << "_" << name(c.server);
}

// The routing decision fed with what ConfigManager holds after a real fetch
// from a loopback server, as the splash screen reads it.
class SplashRoutingTest : public ::testing::TestWithParam<Case> {};

TEST_P(SplashRoutingTest, DestinationFollowsOnboardingThenTheFetchedFlag) {
  const Case& c = GetParam();
  configtest::ConfigServer server;
  std::string url = server.url();
  switch (c.server) {
    case Server::SendsOn: server.respond(R"({"newOnboardingEnabled": true})"); break;
    case Server::SendsOff: server.respond(R"({"newOnboardingEnabled": false})"); break;
    case Server::SendsNothing: server.respond(R"({"showRareUsAlert": true})"); break;
    case Server::Fails: url = configtest::closedPortURL(); break;
    case Server::Silent: server.neverAnswer(); break;
  }
  services::RemoteConfig config(url);
  auto manager = ConfigManager::create(config, c.server == Server::Silent ? 300ms : 10s);
  std::optional<SplashDestination> routed;
  manager->fetch([&] { routed = SplashRules::destination(c.isOndord, manager->newOnboardingEnabled()); });
  ASSERT_TRUE(testsupport::spinUntil([&] { return routed.has_value(); }, 10s)) << "the fetch never completed";
  EXPECT_EQ(*routed, c.expected);
}

constexpr auto Main = SplashDestination::MainScreen;
constexpr auto Tour = SplashDestination::WelcomeTour;
constexpr auto First = SplashDestination::FirstWelcome;

INSTANTIATE_TEST_SUITE_P(
    Launches, SplashRoutingTest,
    ::testing::Values(
        // Onboarding done: the main screen, whatever the server says or does.
        Case{true, Server::SendsOn, Main}, Case{true, Server::SendsOff, Main}, Case{true, Server::SendsNothing, Main},
        Case{true, Server::Fails, Main}, Case{true, Server::Silent, Main},
        // First run: only a flag sent as true gives the tour after a fetch;
        // without an answer the value in code (on) stands.
        Case{false, Server::SendsOn, Tour}, Case{false, Server::SendsOff, First},
        Case{false, Server::SendsNothing, First}, Case{false, Server::Fails, Tour},
        Case{false, Server::Silent, Tour}),
    [](const auto& info) {
      return std::string(info.param.isOndord ? "Onboarded_" : "FirstRun_") + name(info.param.server);
    });

}  // namespace
