#include "platform/net/SystemPathSource.hpp"

#include <gio/gio.h>

namespace net {

SystemPathSource::~SystemPathSource() { cancel(); }

Path SystemPathSource::pathForConnectivity(int connectivity) {
  switch (static_cast<GNetworkConnectivity>(connectivity)) {
    case G_NETWORK_CONNECTIVITY_FULL: return Path{PathStatus::satisfied};
    // Behind a captive portal the path exists but needs the user first.
    case G_NETWORK_CONNECTIVITY_PORTAL: return Path{PathStatus::requiresConnection};
    case G_NETWORK_CONNECTIVITY_LOCAL:
    case G_NETWORK_CONNECTIVITY_LIMITED: break;
  }
  return Path{PathStatus::unsatisfied};
}

void SystemPathSource::start(Delivery deliver) {
  {
    std::lock_guard lock(mutex_);
    if (monitor_) return;
    deliver_ = std::move(deliver);
    monitor_ = g_network_monitor_get_default();
    // "network-changed" follows every change of route or connectivity, after
    // the connectivity property has been updated.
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
    if (!deliver_ || !monitor_) return;
    deliver = deliver_;
    path = pathForConnectivity(g_network_monitor_get_connectivity(monitor_));
  }
  deliver(path);
}

}  // namespace net
