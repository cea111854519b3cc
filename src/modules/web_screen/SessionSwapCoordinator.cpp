#include "modules/web_screen/SessionSwapCoordinator.hpp"

#include <iostream>
#include <memory>

#include "platform/dispatch/MainQueue.hpp"

SessionSwapCoordinator& SessionSwapCoordinator::shared() {
  static SessionSwapCoordinator* coordinator = new SessionSwapCoordinator();
  return *coordinator;
}

void SessionSwapCoordinator::enqueue(std::string label, Step step, std::chrono::milliseconds deadline) {
  waiting_.push_back({std::move(label), std::move(step), deadline});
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
  auto over = std::make_shared<bool>(false);
  auto finish = [this, over] {
    if (*over) return;  // reported twice, or after its deadline
    *over = true;
    dispatch::MainQueue::async([this] { runNext(); });
  };
  dispatch::MainQueue::after(entry.deadline, [over, finish, label = entry.label] {
    if (*over) return;
    std::cerr << "Session " << label << " did not finish in time; going on without it." << std::endl;
    finish();
  });
  entry.step(finish);
}
