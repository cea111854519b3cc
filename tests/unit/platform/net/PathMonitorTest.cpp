/*
 * Tests net::PathMonitor, which takes path updates from a PathSource and hands each one to a
 * handler on a chosen SerialQueue. It also tests the desktop source's mapping from network
 * availability to PathStatus. ManualSource keeps the delivery callback that start gives it, so a
 * test can push paths by hand. Recorder stores each status with the name of the thread that
 * handled it and lets the test wait for a count.
 */
#include <gtest/gtest.h>
#include <gio/gio.h>
#include <pthread.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

#include "platform/dispatch/MainQueue.hpp"
#include "platform/net/PathMonitor.hpp"
#include "platform/net/SystemPathSource.hpp"

using namespace std::chrono_literals;
using net::Path;
using net::PathStatus;

namespace {

// A source the test drives by hand.
struct ManualSource : net::PathSource {
  // Set by start; calling it before start would invoke an empty std::function.
  Delivery deliver;
  void start(Delivery d) override { deliver = std::move(d); }
  void cancel() override {}
};

struct Recorder {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<PathStatus> statuses;
  std::vector<std::string> threadNames;

  void record(const Path& path) {
    // Linux thread names fit in 16 bytes including the terminator. The name is compared with the
    // queue's label, so the queue is expected to name its thread after it.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::lock_guard lock(mutex);
    statuses.push_back(path.status);
    threadNames.push_back(name);
    changed.notify_all();
  }
  bool waitFor(std::size_t count) {
    std::unique_lock lock(mutex);
    // Gives up after five seconds and returns false, so the ASSERT fails instead of hanging.
    return changed.wait_for(lock, 5s, [&] { return statuses.size() >= count; });
  }
};

TEST(SystemPathSource, AnyAvailableNetworkIsSatisfiedWhateverTheConnectivityCheckSays) {
  EXPECT_EQ(net::SystemPathSource::pathFor(true).status, PathStatus::satisfied);
  EXPECT_EQ(net::SystemPathSource::pathFor(false).status, PathStatus::unsatisfied);
}

TEST(PathMonitor, DeliversEveryPathInOrderOnItsQueue) {
  auto source = std::make_unique<ManualSource>();
  auto* manual = source.get();
  Recorder recorder;
  dispatch::SerialQueue queue("PathTestQueue");
  net::PathMonitor monitor(std::move(source));
  monitor.setPathUpdateHandler([&](const Path& p) { recorder.record(p); });
  monitor.start(queue);
  // Two equal statuses in a row are both expected to arrive; the monitor drops no repeats.
  for (auto s : {PathStatus::satisfied, PathStatus::satisfied, PathStatus::unsatisfied}) manual->deliver({s});
  ASSERT_TRUE(recorder.waitFor(3));
  EXPECT_EQ(recorder.statuses,
            (std::vector{PathStatus::satisfied, PathStatus::satisfied, PathStatus::unsatisfied}));
  for (const auto& name : recorder.threadNames) EXPECT_EQ(name, "PathTestQueue");
}

TEST(PathMonitor, NothingArrivesAfterCancel) {
  auto source = std::make_unique<ManualSource>();
  auto* manual = source.get();
  Recorder recorder;
  dispatch::SerialQueue queue("PathTestQueue");
  net::PathMonitor monitor(std::move(source));
  monitor.setPathUpdateHandler([&](const Path& p) { recorder.record(p); });
  monitor.start(queue);
  manual->deliver({PathStatus::satisfied});
  ASSERT_TRUE(recorder.waitFor(1));
  monitor.cancel();
  manual->deliver({PathStatus::unsatisfied});
  // Drain the queue: anything the cancelled monitor let through would run first.
  std::promise<void> drained;
  // The queue is serial, so this block runs only after every block queued before it, including any
  // delivery the cancel failed to stop.
  queue.async([&] { drained.set_value(); });
  drained.get_future().wait();
  // Read without the lock, but only after the drain, when no queued handler is left to write.
  EXPECT_EQ(recorder.statuses.size(), 1u);
}

TEST(PathMonitor, TheDesktopMonitorGivesTheCurrentPathRightAfterStart) {
  Recorder recorder;
  dispatch::SerialQueue queue("PathTestQueue");
  // Default-constructed, so it uses the desktop system source instead of a manual one.
  net::PathMonitor monitor;
  monitor.setPathUpdateHandler([&](const Path& p) { recorder.record(p); });
  monitor.start(queue);
  ASSERT_TRUE(recorder.waitFor(1));
  // The expected status comes from GIO's default network monitor passed through pathFor.
  const auto expected =
      net::SystemPathSource::pathFor(g_network_monitor_get_network_available(g_network_monitor_get_default()));
  EXPECT_EQ(recorder.statuses.front(), expected.status);
}

}  // namespace
