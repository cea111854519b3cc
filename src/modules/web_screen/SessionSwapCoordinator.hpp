#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <string>

// Puts entries' states in and out of the one shared cookie store strictly one
// after another: a restore waits until the previous close's capture has
// finished, and a capture waits for its own entry's restore. Every step has a
// deadline: a step that has not finished by then is left behind and the next
// one starts, so nothing a page does can hold up the entries after it. Main
// thread only.
class SessionSwapCoordinator {
 public:
  using Done = std::function<void()>;
  // `done` may be called at most once; later calls, and a call after the
  // deadline, do nothing.
  using Step = std::function<void(Done done)>;

  static SessionSwapCoordinator& shared();

  // Runs `step` once every earlier step has finished or run out of time.
  void enqueue(std::string label, Step step, std::chrono::milliseconds deadline);

  bool isIdle() const { return !running_ && waiting_.empty(); }
  // Runs `work` once nothing is queued or running (at once when idle).
  void whenIdle(std::function<void()> work);

 private:
  struct Entry {
    std::string label;
    Step step;
    std::chrono::milliseconds deadline;
  };
  void runNext();

  std::deque<Entry> waiting_;
  bool running_ = false;
  std::deque<std::function<void()>> idleWaiters_;
};
