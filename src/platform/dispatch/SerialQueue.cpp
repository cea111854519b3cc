/*
 * One worker thread per queue drains a mutex-guarded deque in submission order. async appends to
 * the deque and signals the condition variable. The destructor sets stopping_ and joins, and run
 * exits only once stopping_ is set and the deque is empty, so queued work still runs before
 * destruction ends.
 */
#include "platform/dispatch/SerialQueue.hpp"

#include <pthread.h>

namespace dispatch {

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)) {
  worker_ = std::thread([this] { run(); });
  // Thread names are capped at 15 bytes; the label shows in debuggers.
  pthread_setname_np(worker_.native_handle(), label_.substr(0, 15).c_str());
}

SerialQueue::~SerialQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (worker_.joinable()) worker_.join();
}

void SerialQueue::async(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void SerialQueue::run() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      // Reached with work pending even after stopping_ is set, so everything already queued is
      // drained before the thread exits.
      if (pending_.empty()) return;
      work = std::move(pending_.front());
      pending_.pop_front();
    }
    // Runs outside the lock, so work may call async on this same queue without deadlocking.
    work();
  }
}

}  // namespace dispatch
