/*
 * Tests that RemoteConfig stops the process if used before AppPlatform::configure. It also tests
 * that configure can be called twice with no change, takes the remote config URL from the main
 * bundle and creates the crash reports directory.
 */
#include "platform/services/core/AppPlatform.hpp"

#include <gtest/gtest.h>

#include "platform/services/core/Bundle.hpp"
#include "platform/services/core/CrashReporter.hpp"
#include "platform/services/core/RemoteConfig.hpp"

using services::AppPlatform;
using services::RemoteConfig;

namespace {

TEST(AppPlatformDeathTest, RemoteConfigBeforeConfigureStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern is matched against the dying child's stderr.
  EXPECT_DEATH(RemoteConfig::remoteConfig(), "before AppPlatform::configure");
}

TEST(AppPlatform, ConfigureMakesTheServicesUsableOnce) {
  // Relies on no earlier test in this process having configured the platform.
  EXPECT_FALSE(AppPlatform::isConfigured());
  AppPlatform::configure();
  EXPECT_TRUE(AppPlatform::isConfigured());

  RemoteConfig& config = RemoteConfig::remoteConfig();
  AppPlatform::configure();  // a second call changes nothing
  EXPECT_EQ(&config, &RemoteConfig::remoteConfig());
  // An absent remoteConfigURL is expected to give an empty URL.
  EXPECT_EQ(config.url(), services::Bundle::main()->infoValue("remoteConfigURL").value_or(""));
  EXPECT_EQ(config.lastFetchStatus(), services::RemoteConfigFetchStatus::noFetchYet);
  EXPECT_TRUE(std::filesystem::is_directory(services::CrashReporter::reportsDirectory()));
}

}  // namespace
