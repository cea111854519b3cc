#pragma once
#include <chrono>
#include <functional>

namespace dispatch {

// The GTK main thread's queue. Work submitted here always runs on a later
// turn of the default GLib main context, even when submitted from the main
// thread itself.
class MainQueue {
 public:
  static void async(std::function<void()> work);
  // One-shot work after a delay (e.g. the 0.5 s before the rating check).
  static void after(std::chrono::milliseconds delay, std::function<void()> work);
  static void after(double seconds, std::function<void()> work);

  // True on the thread that runs the main context (the process's first thread
  // unless bindToCurrentThread said otherwise).
  static bool isMainThread();
  static void bindToCurrentThread();
};

}  // namespace dispatch
