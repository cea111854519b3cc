/*
 * Tests Analytics::logEvent, which appends one JSON line per event, holding only "event" and
 * "time", to a log file in the state directory. Each fixture test resets XDG folders and
 * configures AppPlatform first. Before configure, events are expected to be dropped with a console
 * line and no file written.
 */
#include "platform/services/core/Analytics.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>
#include <vector>

#include "platform/data/Paths.hpp"
#include "platform/services/core/AppPlatform.hpp"
#include "support/core/TestEnvironment.hpp"

using services::Analytics;

namespace {

std::vector<nlohmann::json> readLines() {
  std::vector<nlohmann::json> lines;
  std::ifstream file(Analytics::logFile());
  // nlohmann::json::parse throws on a line that is not whole JSON, which fails the test.
  for (std::string line; std::getline(file, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

unsigned modeOf(const std::filesystem::path& path) {
  struct stat info {};
  // When stat fails, info stays zeroed, so the mode reads 0 after the failed expectation.
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

class AnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::resetXdgFolders();
    services::AppPlatform::configure();
  }
};

TEST(AnalyticsBeforeConfigure, EventsAreDroppedWithAConsoleLine) {
  // The threadsafe style re-executes the test binary for the child, so it starts with AppPlatform
  // unconfigured whatever earlier tests did.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A fresh process, so that nothing configured the platform yet.
  EXPECT_EXIT(
      {
        Analytics::logEvent("rate_us_settings_yes");
        std::exit(std::filesystem::exists(Analytics::logFile()) ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "rate_us_settings_yes\" dropped");
}

TEST_F(AnalyticsTest, EachEventIsOneJsonLineInAPrivateFile) {
  Analytics::logEvent("rate_us_settings_yes");
  Analytics::logEvent("rate_us_settings_no");
  const auto lines = readLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "rate_us_settings_yes");
  EXPECT_EQ(lines[1]["event"], "rate_us_settings_no");
  // A UTC timestamp with milliseconds and a Z suffix.
  const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  for (const auto& line : lines) {
    // Exactly two members per line: event and time.
    EXPECT_EQ(line.size(), 2u) << line;
    EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), utc)) << line;
  }
  EXPECT_EQ(modeOf(Analytics::logFile()), 0600u);
  EXPECT_EQ(Analytics::logFile().parent_path(), data::Paths::stateDirectory());
}

TEST_F(AnalyticsTest, ExistingLogIsAppendedToAndMadePrivate) {
  {
    std::ofstream existing(Analytics::logFile());
    existing << R"({"event":"earlier","time":"2024-01-01T00:00:00.000Z"})" << "\n";
  }
  ::chmod(Analytics::logFile().c_str(), 0644);
  Analytics::logEvent("later");
  const auto lines = readLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "earlier");
  EXPECT_EQ(lines[1]["event"], "later");
  EXPECT_EQ(modeOf(Analytics::logFile()), 0600u);
}

TEST_F(AnalyticsTest, OddNamesStayOneLineEach) {
  const std::string names[] = {"with \"quotes\"", "two\nlines", "tab\there", "\xff\xfe not utf-8"};
  for (const auto& name : names) Analytics::logEvent(name);
  const auto lines = readLines();
  ASSERT_EQ(lines.size(), std::size(names));
  // The last name is left out of the comparison; only that it gets a line of its own is checked.
  for (size_t i = 0; i + 1 < std::size(names); ++i) EXPECT_EQ(lines[i]["event"], names[i]);
}

TEST_F(AnalyticsTest, LinesFromManyThreadsNeverInterleave) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) Analytics::logEvent("thread" + std::to_string(t) + "_" + std::to_string(i));
    });
  }
  for (auto& thread : threads) thread.join();
  const auto lines = readLines();  // throws on a torn line
  // 4 threads times 50 events each.
  EXPECT_EQ(lines.size(), 200u);
}

}  // namespace
