#pragma once
#include <functional>
#include <memory>
#include <mutex>

#include "platform/dispatch/SerialQueue.hpp"
#include "platform/net/PathSource.hpp"

namespace net {

// Watches every network interface and hands each path update to its handler
// on the queue it was started on.
class PathMonitor {
 public:
  using Handler = std::function<void(const Path&)>;

  // Watches the desktop's network monitor.
  PathMonitor();
  explicit PathMonitor(std::unique_ptr<PathSource> source);
  ~PathMonitor();
  PathMonitor(const PathMonitor&) = delete;
  PathMonitor& operator=(const PathMonitor&) = delete;

  void setPathUpdateHandler(Handler handler);
  // The queue must outlive the monitor or its cancel().
  void start(dispatch::SerialQueue& queue);
  // No handler call is queued after this returns.
  void cancel();

 private:
  struct Shared {
    std::mutex mutex;
    Handler handler;
    bool cancelled = false;
  };

  std::unique_ptr<PathSource> source_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  bool started_ = false;
};

}  // namespace net
