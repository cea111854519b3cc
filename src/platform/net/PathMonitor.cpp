/*
 * Relays path updates from a PathSource to a handler on a caller-chosen SerialQueue. The handler
 * and a cancelled flag sit in a shared block that the source callback and the queued work reach
 * only through a weak pointer. This lets them notice a destroyed monitor and skip the update.
 * start is accepted once; cancel stops the source and then sets the flag.
 */
#include "platform/net/PathMonitor.hpp"

#include "platform/net/SystemPathSource.hpp"

namespace net {

PathMonitor::PathMonitor() : PathMonitor(std::make_unique<SystemPathSource>()) {}

PathMonitor::PathMonitor(std::unique_ptr<PathSource> source) : source_(std::move(source)) {}

PathMonitor::~PathMonitor() { cancel(); }

void PathMonitor::setPathUpdateHandler(Handler handler) {
  std::lock_guard lock(shared_->mutex);
  shared_->handler = std::move(handler);
}

void PathMonitor::start(dispatch::SerialQueue& queue) {
  // A second start is ignored, even after cancel.
  if (started_) return;
  started_ = true;
  // Each path hops onto the queue; work already queued when we are cancelled
  // finds the flag set and does nothing.
  std::weak_ptr<Shared> weak = shared_;
  source_->start([weak, &queue](const Path& path) {
    auto shared = weak.lock();
    if (!shared) return;
    {
      std::lock_guard lock(shared->mutex);
      if (shared->cancelled) return;
    }
    queue.async([weak, path] {
      auto shared = weak.lock();
      if (!shared) return;
      Handler handler;
      {
        std::lock_guard lock(shared->mutex);
        if (shared->cancelled) return;
        // Copied under the lock and called outside it, so the handler may call
        // setPathUpdateHandler or cancel without deadlocking.
        handler = shared->handler;
      }
      if (handler) handler(path);
    });
  });
}

void PathMonitor::cancel() {
  if (source_) source_->cancel();
  std::lock_guard lock(shared_->mutex);
  shared_->cancelled = true;
}

}  // namespace net
