/*
 * Tests dispatch::MainQueue, which runs work on the main thread on a later loop turn, and
 * SerialQueue, which runs work on one worker thread in submission order. While waiting, the tests
 * use the testsupport spin helpers to turn the main loop so main-queue work can run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/dispatch/MainQueue.hpp"
#include "platform/dispatch/SerialQueue.hpp"
#include "support/core/MainLoop.hpp"

using namespace std::chrono_literals;

TEST(MainQueue, AsyncRunsOnALaterTurnInOrder) {
  std::vector<int> order;
  dispatch::MainQueue::async([&] { order.push_back(1); });
  dispatch::MainQueue::async([&] { order.push_back(2); });
  // Checked right after submission on the main thread: neither block may have run yet.
  EXPECT_TRUE(order.empty()) << "work submitted on the main thread ran synchronously";
  ASSERT_TRUE(testsupport::spinUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(MainQueue, WorkFromAnotherThreadRunsOnTheMainThread) {
  std::atomic<bool> ranOnMain{false}, done{false};
  dispatch::SerialQueue queue("test-queue");
  queue.async([&] {
    EXPECT_FALSE(dispatch::MainQueue::isMainThread());
    dispatch::MainQueue::async([&] {
      ranOnMain = dispatch::MainQueue::isMainThread();
      done = true;
    });
  });
  ASSERT_TRUE(testsupport::spinUntil([&] { return done.load(); }));
  EXPECT_TRUE(ranOnMain);
}

TEST(MainQueue, AfterWaitsAtLeastTheDelay) {
  bool fired = false;
  const auto start = std::chrono::steady_clock::now();
  dispatch::MainQueue::after(0.2, [&] { fired = true; });
  testsupport::spinFor(100ms);
  EXPECT_FALSE(fired);
  ASSERT_TRUE(testsupport::spinUntil([&] { return fired; }, 2s));
  // Requires at least 190 ms, 10 ms under the requested 0.2 seconds.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 190ms);
}

TEST(SerialQueue, RunsWorkInSubmissionOrderOnOneThread) {
  std::vector<int> order;
  std::thread::id worker;
  std::atomic<bool> sameThread{true};
  {
    dispatch::SerialQueue queue("InternetConnectionMonitor");
    EXPECT_EQ(queue.label(), "InternetConnectionMonitor");
    for (int i = 0; i < 100; ++i) {
      queue.async([&, i] {
        // The first block records its thread and later blocks compare against it. worker is
        // written only on the queue's thread, before those later blocks run.
        if (i == 0) worker = std::this_thread::get_id();
        else if (worker != std::this_thread::get_id()) sameThread = false;
        order.push_back(i);
      });
    }
  }  // destructor drains the queue
  // order is read without a lock only after the queue's destructor, run at the closing brace, has
  // finished every block.
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_TRUE(sameThread);
}
