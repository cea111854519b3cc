#pragma once
#include <chrono>
#include <functional>
#include <memory>

namespace Gtk {
class Application;
}

namespace ui {

// The end of the application by a normal path (its window closed, SIGTERM,
// SIGINT): the windows go away at once, the work before ending runs within
// its bound, then the process ends. A launch that arrives meanwhile is not
// lost: once the work is done the application shows itself again instead.
class ApplicationEnding : public std::enable_shared_from_this<ApplicationEnding> {
 public:
  struct Hooks {
    // Work to finish first; calls its argument when done.
    std::function<void(std::function<void()> done)> work;
    // Puts a window on screen again after an ending that a launch cut short.
    std::function<void()> resume;
    // Tells later launches whether this process is ending.
    std::function<void(bool ending)> noteEnding;
  };

  ApplicationEnding(std::shared_ptr<Gtk::Application> app, std::chrono::milliseconds bound, Hooks hooks);

  // Starts the end; does nothing while one is under way.
  void begin(const char* why);
  bool isEnding() const { return ending_; }
  // The desktop asked this application to show itself while it ends.
  void launchArrived();

 private:
  void finish(unsigned round, bool inTime);
  void resume();

  std::shared_ptr<Gtk::Application> app_;
  std::chrono::milliseconds bound_;
  Hooks hooks_;
  bool ending_ = false;
  bool launched_ = false;
  bool finishing_ = false;
  bool over_ = false;
  bool nameReleased_ = false;
  // Each ending is a round; what an earlier one left behind (its timer, a
  // late `done`) must not end a later one.
  unsigned round_ = 0;
};

}  // namespace ui
