#include "managers/NetworkMonitorObserver.hpp"

NetworkMonitorObserver& NetworkMonitorObserver::shared() {
  // Lives as long as the process, like the monitor it relays.
  static NetworkMonitorObserver* observer = new NetworkMonitorObserver();
  return *observer;
}

NetworkMonitorObserver::NetworkMonitorObserver() : monitor_(std::make_unique<net::PathMonitor>()) {}

NetworkMonitorObserver::NetworkMonitorObserver(std::unique_ptr<net::PathSource> source)
    : monitor_(std::make_unique<net::PathMonitor>(std::move(source))) {}

NetworkMonitorObserver::~NetworkMonitorObserver() {
  // Stop new updates, then let the queue finish what it holds while we exist.
  monitor_->cancel();
  queue_.reset();
}

void NetworkMonitorObserver::setPathSourceForTesting(std::unique_ptr<net::PathSource> source) {
  if (queue_) return;
  monitor_ = std::make_unique<net::PathMonitor>(std::move(source));
}

void NetworkMonitorObserver::startMonitoring() {
  if (queue_) return;
  monitor_->setPathUpdateHandler([this](const net::Path& path) { pathUpdated(path); });
  queue_ = std::make_unique<dispatch::SerialQueue>("InternetConnectionMonitor");
  monitor_->start(*queue_);
}

void NetworkMonitorObserver::setIsConnect(std::function<void(bool)> listener) {
  std::lock_guard lock(listenerMutex_);
  isConnect_ = std::move(listener);
}

void NetworkMonitorObserver::pathUpdated(const net::Path& path) {
  const bool satisfied = path.status == net::PathStatus::satisfied;
  {
    // Held through the call: once setIsConnect returns, the old listener is
    // neither running nor about to run.
    std::lock_guard lock(listenerMutex_);
    if (isConnect_) {
      auto listener = isConnect_;  // it may replace itself while running
      listener(satisfied);
    }
  }
  isConnected_.store(satisfied);
}
