#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace ui {

// The process's application object and run loop, one instance per key (the
// data it works on): a second launch with the same key brings the first
// one's window forward and ends; a launch with another key runs as its own.
// onLaunch runs once the desktop has started the application (the
// platform's "did finish launching"), on the main thread.
class Application {
 public:
  using Done = std::function<void()>;

  // The desktop id of the application; each instance's D-Bus name is made
  // from it and its key.
  static constexpr const char* kId = "com.brindlecove.Brindlecove";
  // How long the work before ending may take at most.
  static constexpr std::chrono::milliseconds kTerminationBound{6000};

  struct Instance {
    // Launches with the same key meet in one process.
    std::string key;
    // Takes what the instance keeps to itself for the life of this process;
    // false when another process has it. With `waitWhileEnding`, waits for a
    // holder that is on its way out.
    std::function<bool(bool waitWhileEnding)> take;
    // Tells later launches whether this process is ending.
    std::function<void(bool ending)> noteEnding;
    // The one line printed when another process has it and cannot be
    // brought forward; the launch then ends with a failure status.
    std::string refusal;
  };

  static int run(int argc, char** argv, Instance instance, std::function<void()> onLaunch);

  // The D-Bus name of the instance with this key.
  static std::string idFor(const std::string& key);

  // Work to finish before the application ends by a normal path (its window
  // closed, SIGTERM, SIGINT): the window goes away at once, and the process
  // ends once `done` is called, or after kTerminationBound.
  static void setWillTerminate(std::function<void(Done done)> work);
  // What a launch that arrives while the application ends gets, once that
  // work is done: instead of ending, this puts a window on screen.
  static void setWillResume(std::function<void()> work);

  // Lays screens out right to left when the interface language reads that way.
  static void setRightToLeft(bool rtl);
  static bool isRightToLeft();
};

}  // namespace ui
