/*
 * Turns GIO's default network monitor into path updates. start connects to the monitor's change
 * signal and delivers the current state once, and each later signal delivers again. mutex_ guards
 * the delivery callback, the monitor pointer and the signal id; cancel disconnects the signal and
 * clears the callback.
 */
#include "platform/net/SystemPathSource.hpp"

#include <gio/gio.h>

namespace net {

SystemPathSource::~SystemPathSource() { cancel(); }

Path SystemPathSource::pathFor(bool networkAvailable) {
  return Path{networkAvailable ? PathStatus::satisfied : PathStatus::unsatisfied};
}

void SystemPathSource::start(Delivery deliver) {
  {
    std::lock_guard lock(mutex_);
    // cancel leaves monitor_ set, so any later start, including one after cancel, returns here.
    if (monitor_) return;
    deliver_ = std::move(deliver);
    monitor_ = g_network_monitor_get_default();
    // "network-changed" follows every change of route or connectivity, after
    // the network-available property has been updated.
    handlerId_ = g_signal_connect(monitor_, "network-changed", G_CALLBACK(networkChanged), this);
  }
  deliverCurrent();
}

void SystemPathSource::cancel() {
  std::lock_guard lock(mutex_);
  if (monitor_ && handlerId_) g_signal_handler_disconnect(monitor_, handlerId_);
  handlerId_ = 0;
  deliver_ = nullptr;
}

void SystemPathSource::networkChanged(GNetworkMonitor*, int, void* self) {
  static_cast<SystemPathSource*>(self)->deliverCurrent();
}

void SystemPathSource::deliverCurrent() {
  Delivery deliver;
  Path path;
  {
    std::lock_guard lock(mutex_);
    // Nothing is delivered once cancel has cleared deliver_, or before start has set the monitor.
    if (!deliver_ || !monitor_) return;
    deliver = deliver_;
    path = pathFor(g_network_monitor_get_network_available(monitor_));
  }
  // Called outside the lock, so a delivery that calls cancel does not deadlock on mutex_.
  deliver(path);
}

}  // namespace net
