/*
 * Tests Attribution: the developer key comes from an environment variable, and start prints one
 * console line describing the setup without the key itself. shared is expected to return one
 * process-wide client. TearDown unsets the variable so no test sees another's key.
 */
#include "platform/services/core/Attribution.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using services::Attribution;

namespace {

constexpr const char* kKey = "Ab3dEf6hIj9lMn2pQr5tUv";  // 22 letters and digits, made up

class AttributionTest : public ::testing::Test {
 protected:
  void TearDown() override { unsetenv("BRINDLECOVE_ATTRIBUTION_KEY"); }

  // Configures a client as launch does and returns what start printed.
  static std::string startWith(const std::string& key) {
    Attribution client;
    client.setDeveloperKey(key);
    client.setAppID("id6450000001");
    client.setDebug(true);
    testing::internal::CaptureStderr();
    client.start();
    // Starting twice checks that the second start prints nothing: the newline count below must
    // still be one.
    client.start();  // a second start records nothing more
    std::string console = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(client.isStarted());
    return console;
  }
};

TEST_F(AttributionTest, DeveloperKeyComesFromTheEnvironment) {
  unsetenv("BRINDLECOVE_ATTRIBUTION_KEY");
  EXPECT_EQ(Attribution::developerKeyFromEnvironment(), "");
  setenv("BRINDLECOVE_ATTRIBUTION_KEY", kKey, 1);
  EXPECT_EQ(Attribution::developerKeyFromEnvironment(), kKey);
}

TEST_F(AttributionTest, StartRecordsOneLineWithoutTheKey) {
  const std::pair<std::string, const char*> cases[] = {
      {kKey, "developer key set"},
      {"", "developer key missing"},
      {"short-secret-value", "developer key not 22 letters and digits"},
  };
  for (const auto& [key, expected] : cases) {
    const std::string console = startWith(key);
    EXPECT_NE(console.find(expected), std::string::npos) << console;
    EXPECT_NE(console.find("app id id6450000001"), std::string::npos) << console;
    EXPECT_NE(console.find("debug on"), std::string::npos) << console;
    // The empty key is skipped because find("") always returns 0.
    if (!key.empty()) {
      EXPECT_EQ(console.find(key), std::string::npos) << "the key was printed";
    }
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;
  }
}

TEST_F(AttributionTest, SharedClientKeepsWhatLaunchSet) {
  setenv("BRINDLECOVE_ATTRIBUTION_KEY", kKey, 1);
  Attribution& client = Attribution::shared();
  EXPECT_EQ(&client, &Attribution::shared());
  // Expects that no earlier test in this process started the shared client.
  EXPECT_FALSE(client.isStarted());
  client.setDeveloperKey(Attribution::developerKeyFromEnvironment());
  client.setAppID("id6450000001");
  client.setDebug(true);
  testing::internal::CaptureStderr();
  client.start();
  const std::string console = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(client.hasDeveloperKey());
  EXPECT_TRUE(client.isDebug());
  EXPECT_EQ(client.appID(), "id6450000001");
  // Only the absence of the key is checked here, since the console line's wording is covered
  // above.
  EXPECT_EQ(console.find(kKey), std::string::npos);
}

}  // namespace
