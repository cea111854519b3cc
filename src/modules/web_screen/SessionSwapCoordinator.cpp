#include "modules/web_screen/SessionSwapCoordinator.hpp"

#include <memory>

#include "platform/dispatch/MainQueue.hpp"

SessionSwapCoordinator& SessionSwapCoordinator::shared() {
  static SessionSwapCoordinator* coordinator = new SessionSwapCoordinator();
  return *coordinator;
}

void SessionSwapCoordinator::enqueue(std::string label, Step step) {
  waiting_.push_back({std::move(label), std::move(step)});
  if (!running_) runNext();
}

void SessionSwapCoordinator::whenIdle(std::function<void()> work) {
  if (isIdle()) {
    work();
    return;
  }
  idleWaiters_.push_back(std::move(work));
}

void SessionSwapCoordinator::runNext() {
  if (waiting_.empty()) {
    running_ = false;
    auto waiters = std::move(idleWaiters_);
    idleWaiters_.clear();
    for (auto& work : waiters) work();
    return;
  }
  running_ = true;
  auto entry = std::move(waiting_.front());
  waiting_.pop_front();
  // A step may finish synchronously; the next one still starts on a later
  // turn so that no step runs inside another's completion.
  auto called = std::make_shared<bool>(false);
  entry.step([this, called] {
    if (*called) return;  // a step that reports twice does not skip a turn
    *called = true;
    dispatch::MainQueue::async([this] { runNext(); });
  });
}
