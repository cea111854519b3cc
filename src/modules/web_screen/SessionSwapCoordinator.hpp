#pragma once
#include <deque>
#include <functional>
#include <string>

// Puts entries' states in and out of the one shared cookie store strictly one
// after another: a restore waits until the previous close's capture has
// finished, and a capture waits for its own entry's restore. Main thread only.
class SessionSwapCoordinator {
 public:
  using Done = std::function<void()>;
  using Step = std::function<void(Done done)>;

  static SessionSwapCoordinator& shared();

  // Runs `step` once every earlier step has called its `done`.
  void enqueue(std::string label, Step step);

  bool isIdle() const { return !running_ && waiting_.empty(); }
  // Runs `work` once nothing is queued or running (at once when idle).
  void whenIdle(std::function<void()> work);

 private:
  struct Entry {
    std::string label;
    Step step;
  };
  void runNext();

  std::deque<Entry> waiting_;
  bool running_ = false;
  std::deque<std::function<void()>> idleWaiters_;
};
