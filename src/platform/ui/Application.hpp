#pragma once
#include <functional>

namespace ui {

// The process's application object and run loop. onLaunch runs once the
// desktop has started the application (the platform's "did finish
// launching"), on the main thread.
class Application {
 public:
  static int run(int argc, char** argv, std::function<void()> onLaunch);
  // Lays screens out right to left when the interface language reads that way.
  static void setRightToLeft(bool rtl);
  static bool isRightToLeft();
};

}  // namespace ui
