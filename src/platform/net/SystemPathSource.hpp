#pragma once
#include <mutex>

#include "platform/net/PathSource.hpp"

typedef struct _GNetworkMonitor GNetworkMonitor;

namespace net {

// Paths from GIO's default network monitor: a network GIO reports as
// available is a usable path, whatever the desktop's connectivity check says
// (proxy-only networks and blocked check hosts fail that check, yet the web
// works). Start and cancel on the main thread; GIO reports
// changes on the main context.
class SystemPathSource : public PathSource {
 public:
  SystemPathSource() = default;
  ~SystemPathSource() override;

  void start(Delivery deliver) override;
  void cancel() override;

  // From GIO's network-available flag.
  static Path pathFor(bool networkAvailable);

 private:
  static void networkChanged(GNetworkMonitor* monitor, int available, void* self);
  void deliverCurrent();

  std::mutex mutex_;
  Delivery deliver_;
  GNetworkMonitor* monitor_ = nullptr;  // GIO's singleton; not ours to unref
  unsigned long handlerId_ = 0;
};

}  // namespace net
