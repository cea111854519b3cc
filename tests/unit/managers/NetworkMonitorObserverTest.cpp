/*
 * Exercises NetworkMonitorObserver through a ManualSource that keeps the delivery callback handed
 * to start, so tests can push path statuses by hand. Calls records each listener call under a
 * mutex: the value passed, the observer's isConnected as read inside the call, and the thread
 * name. A condition variable lets the test wait for a given count. The tests show when the
 * listener runs relative to the flag update, that only satisfied counts as connected, that updates
 * are not deduplicated, and how listeners are replaced. They also check that nothing starts before
 * startMonitoring.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "managers/NetworkMonitorObserver.hpp"

using namespace std::chrono_literals;
using net::PathStatus;

namespace {

// deliver stays empty until start, which the before-start test relies on; cancel does nothing.
struct ManualSource : net::PathSource {
  Delivery deliver;
  void start(Delivery d) override { deliver = std::move(d); }
  void cancel() override {}
};

// Calls made to one listener: the value passed and isConnected as seen inside.
struct Calls {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<bool, bool>> seen;
  std::vector<std::string> threads;

  std::function<void(bool)> listener(NetworkMonitorObserver& observer) {
    return [this, &observer](bool connected) {
      // Linux thread names are at most 15 characters plus the terminator, which is exactly the
      // length of "InternetConnect".
      char name[16] = {};
      pthread_getname_np(pthread_self(), name, sizeof name);
      std::lock_guard lock(mutex);
      seen.emplace_back(connected, observer.isConnected());
      threads.push_back(name);
      changed.notify_all();
    };
  }
  bool waitFor(std::size_t count) {
    std::unique_lock lock(mutex);
    // Waits up to 5 s for at least count calls and returns false on timeout.
    return changed.wait_for(lock, 5s, [&] { return seen.size() >= count; });
  }
  std::size_t count() {
    std::lock_guard lock(mutex);
    return seen.size();
  }
};

class NetworkMonitorObserverTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before ownership moves into the observer and is valid only while the
  // observer lives.
  NetworkMonitorObserverTest() {
    auto made = std::make_unique<ManualSource>();
    source = made.get();
    observer = std::make_unique<NetworkMonitorObserver>(std::move(made));
  }
  void send(PathStatus status) { source->deliver(net::Path{status}); }
  // Polls isConnected every 1 ms for up to 5 s.
  bool waitForFlag(bool expected) {
    for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
      if (observer->isConnected() == expected) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }

  ManualSource* source;
  std::unique_ptr<NetworkMonitorObserver> observer;
};

TEST_F(NetworkMonitorObserverTest, ListenerRunsOnTheMonitorQueueBeforeTheFlagChanges) {
  EXPECT_FALSE(observer->isConnected());
  Calls calls;
  observer->setIsConnect(calls.listener(*observer));
  observer->startMonitoring();
  EXPECT_FALSE(observer->isConnected());

  send(PathStatus::satisfied);
  send(PathStatus::unsatisfied);
  send(PathStatus::requiresConnection);
  ASSERT_TRUE(calls.waitFor(3));
  // (value passed, isConnected read inside the listener)
  EXPECT_EQ(calls.seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {false, false}}));
  for (const auto& name : calls.threads) EXPECT_EQ(name, "InternetConnect");
  EXPECT_FALSE(observer->isConnected());
}

TEST_F(NetworkMonitorObserverTest, SameStatusTwiceCallsTheListenerTwice) {
  Calls calls;
  observer->setIsConnect(calls.listener(*observer));
  observer->startMonitoring();
  send(PathStatus::satisfied);
  send(PathStatus::satisfied);
  ASSERT_TRUE(calls.waitFor(2));
  // No deduplication: a repeated satisfied status calls the listener again, this time with the
  // flag already true.
  EXPECT_EQ(calls.seen, (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}}));
}

TEST_F(NetworkMonitorObserverTest, AReplacedListenerIsNeverCalledAgainAndAnEmptyOneSilences) {
  Calls first, second;
  observer->startMonitoring();
  observer->setIsConnect(first.listener(*observer));
  send(PathStatus::satisfied);
  ASSERT_TRUE(first.waitFor(1));

  observer->setIsConnect(second.listener(*observer));
  send(PathStatus::unsatisfied);
  ASSERT_TRUE(second.waitFor(1));

  // An empty listener silences the calls, but the flag still updates. Waiting for false first
  // makes sure the unsatisfied update has finished.
  observer->setIsConnect({});
  ASSERT_TRUE(waitForFlag(false));
  send(PathStatus::satisfied);
  ASSERT_TRUE(waitForFlag(true)) << "the flag keeps following the monitor";
  EXPECT_EQ(first.count(), 1u);
  EXPECT_EQ(second.count(), 1u);
}

// The listener swaps itself out on its first call, so it runs once and the second update goes to
// the replacement.
TEST_F(NetworkMonitorObserverTest, AListenerMayReplaceItselfFromInsideItsCall) {
  Calls after;
  std::atomic<int> selfCalls{0};
  observer->setIsConnect([&](bool) {
    ++selfCalls;
    observer->setIsConnect(after.listener(*observer));
  });
  observer->startMonitoring();
  send(PathStatus::satisfied);
  send(PathStatus::satisfied);
  ASSERT_TRUE(after.waitFor(1));
  EXPECT_EQ(selfCalls.load(), 1);
}

TEST_F(NetworkMonitorObserverTest, UpdatesBeforeStartAreNotRelayed) {
  Calls calls;
  observer->setIsConnect(calls.listener(*observer));
  // setIsConnect must not start the source; only startMonitoring hands it the delivery callback.
  EXPECT_FALSE(source->deliver) << "the monitor must not start before startMonitoring";
  observer->startMonitoring();
  observer->startMonitoring();  // a second start changes nothing
  send(PathStatus::satisfied);
  ASSERT_TRUE(calls.waitFor(1));
  // After 20 ms still one call, so the second startMonitoring added no extra delivery path.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(calls.count(), 1u);
}

TEST(NetworkMonitorObserverShared, AnInjectedSourceFeedsTheSharedObserver) {
  auto made = std::make_unique<ManualSource>();
  auto* source = made.get();
  auto& observer = NetworkMonitorObserver::shared();
  EXPECT_EQ(&observer, &NetworkMonitorObserver::shared());
  EXPECT_FALSE(observer.isConnected());
  // The source is swapped in before startMonitoring, so the shared observer starts with it instead
  // of its own.
  observer.setPathSourceForTesting(std::move(made));
  observer.startMonitoring();
  ASSERT_TRUE(source->deliver);
  source->deliver(net::Path{PathStatus::satisfied});
  // Polls for up to 5000 steps of 1 ms.
  for (int i = 0; i < 5000 && !observer.isConnected(); ++i) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(observer.isConnected());
}

}  // namespace
