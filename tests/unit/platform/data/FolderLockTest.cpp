/*
 * Tests a lock that lets one holder at a time own a folder through the instance.lock file inside
 * it. tryTake claims it without waiting, and destroying the holder frees it. takeOnceHolderEnds
 * waits, up to its bound, only when the holder has marked itself ending with noteEnding, which
 * writes "ending" into the file; a new holder empties the file again. Each test works in its own
 * folder named after the test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/data/FolderLock.hpp"
#include "support/core/TestEnvironment.hpp"

using data::FolderLock;
using namespace std::chrono_literals;

namespace {

// Two locks on one folder in one process conflict as two processes do:
// each holds its own open of the lock file.
class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test name keeps locks left by other tests out of the way.
    folder = testsupport::testRoot() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder);
  }

  std::string lockFileText() const {
    std::ifstream in(folder / "instance.lock");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder;
};

TEST_F(FolderLockTest, OneHolderAtATimeAndFreeOnceItHasGone) {
  auto first = std::make_unique<FolderLock>(folder);
  ASSERT_TRUE(first->tryTake());
  // Taking a lock one already holds succeeds again rather than conflicting with itself.
  EXPECT_TRUE(first->tryTake()) << "taking again what one holds";
  FolderLock second(folder);
  EXPECT_FALSE(second.tryTake());
  EXPECT_FALSE(second.isHeld());
  // The lock is built before its folder exists; the folder only has to exist by the time tryTake
  // runs.
  FolderLock other(folder / "elsewhere");
  std::filesystem::create_directories(folder / "elsewhere");
  EXPECT_TRUE(other.tryTake()) << "another folder is another instance";
  first.reset();
  EXPECT_TRUE(second.tryTake());
}

TEST_F(FolderLockTest, ARunningHolderIsNotWaitedFor) {
  FolderLock holder(folder);
  ASSERT_TRUE(holder.tryTake());
  FolderLock later(folder);
  const auto start = std::chrono::steady_clock::now();
  // The holder never noted ending, so the call returns false at once instead of using the 5 s
  // bound; the 1 s limit checks that.
  EXPECT_FALSE(later.takeOnceHolderEnds(5s));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST_F(FolderLockTest, AnEndingHolderIsWaitedForWithinTheBound) {
  auto holder = std::make_unique<FolderLock>(folder);
  ASSERT_TRUE(holder->tryTake());
  holder->noteEnding(true);
  EXPECT_EQ(lockFileText(), "ending\n");

  FolderLock tooSoon(folder);
  // With the holder still alive after 200 ms the wait fails, and a failed waiter must leave the
  // file's text untouched.
  EXPECT_FALSE(tooSoon.takeOnceHolderEnds(200ms)) << "the holder is still there after the bound";
  EXPECT_EQ(lockFileText(), "ending\n") << "a launch that did not get the folder wrote into it";

  // The holder goes after 300 ms, past the earlier 200 ms bound but well inside the 10 s one, so
  // this wait has to succeed.
  std::thread ends([&] {
    std::this_thread::sleep_for(300ms);
    holder.reset();
  });
  FolderLock next(folder);
  EXPECT_TRUE(next.takeOnceHolderEnds(10s));
  ends.join();
  EXPECT_EQ(lockFileText(), "") << "the new holder starts as running";
}

TEST_F(FolderLockTest, AHolderThatStaysIsRunningAgain) {
  FolderLock holder(folder);
  ASSERT_TRUE(holder.tryTake());
  holder.noteEnding(true);
  // Withdrawing the ending note empties the file, so later launches fail fast again instead of
  // waiting.
  holder.noteEnding(false);
  EXPECT_EQ(lockFileText(), "");
  FolderLock later(folder);
  EXPECT_FALSE(later.takeOnceHolderEnds(5s));
}

}  // namespace
