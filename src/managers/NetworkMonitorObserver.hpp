#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/dispatch/SerialQueue.hpp"
#include "platform/net/PathMonitor.hpp"

// Whether the machine has a usable network path, relayed from the path
// monitor. Started once at launch and never stopped.
class NetworkMonitorObserver {
 public:
  static NetworkMonitorObserver& shared();

  // For tests: an observer fed by a path source of their own.
  explicit NetworkMonitorObserver(std::unique_ptr<net::PathSource> source);
  ~NetworkMonitorObserver();
  NetworkMonitorObserver(const NetworkMonitorObserver&) = delete;
  NetworkMonitorObserver& operator=(const NetworkMonitorObserver&) = delete;

  // Replaces the path source; only before startMonitoring (tests).
  void setPathSourceForTesting(std::unique_ptr<net::PathSource> source);

  // Starts the monitor on the serial queue "InternetConnectionMonitor".
  // Later calls do nothing.
  void startMonitoring();

  // True when the latest path update was satisfied; false before the first.
  bool isConnected() const { return isConnected_.load(); }

  // The one listener, called on the monitor's queue with every update before
  // isConnected changes. Pass an empty function to silence it. Once this
  // returns, the previous listener is never called again.
  void setIsConnect(std::function<void(bool)> listener);

 private:
  NetworkMonitorObserver();
  void pathUpdated(const net::Path& path);

  std::unique_ptr<net::PathMonitor> monitor_;
  std::atomic<bool> isConnected_{false};
  // Recursive so that a listener may replace itself from inside its call.
  std::recursive_mutex listenerMutex_;
  std::function<void(bool)> isConnect_;
  std::unique_ptr<dispatch::SerialQueue> queue_;
};
