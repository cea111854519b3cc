#pragma once
#include <chrono>
#include <functional>

namespace ui {

// The process's application object and run loop, unique by its application
// id: a second launch brings the first one's window forward and ends.
// onLaunch runs once the desktop has started the application (the
// platform's "did finish launching"), on the main thread.
class Application {
 public:
  using Done = std::function<void()>;

  // The application's desktop id (its D-Bus name).
  static constexpr const char* kId = "com.brindlecove.Brindlecove";
  // How long the work before ending may take at most.
  static constexpr std::chrono::milliseconds kTerminationBound{6000};

  static int run(int argc, char** argv, std::function<void()> onLaunch);

  // Work to finish before the application ends by a normal path (its window
  // closed, SIGTERM, SIGINT): the window goes away at once, and the process
  // ends once `done` is called, or after kTerminationBound.
  static void setWillTerminate(std::function<void(Done done)> work);

  // Lays screens out right to left when the interface language reads that way.
  static void setRightToLeft(bool rtl);
  static bool isRightToLeft();
};

}  // namespace ui
