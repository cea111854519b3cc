#include "modules/WebScreens.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/dispatch/MainQueue.hpp"
#include "platform/ui/View.hpp"

namespace WebScreens {

namespace {

const Table* linked = nullptr;

// The module sits beside the executable; a missing one is a packaging fault.
const Table& screens() {
  if (linked) return *linked;
  std::error_code error;
  const auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
  const auto path = folder / "libbrindlecove_web.so";
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto entry = module ? reinterpret_cast<const Table* (*)()>(dlsym(module, "brindlecove_web_screens")) : nullptr;
  if (!entry) {
    std::fprintf(stderr, "Unable to load the web screens from %s: %s\n", path.c_str(), dlerror());
    std::abort();
  }
  linked = entry();
  return *linked;
}

using namespace std::chrono_literals;
constexpr auto kIdleBeforeReadying = 1000ms;
constexpr auto kRetryUntilShown = 100ms;
constexpr int kShownTries = 100;

// Waits for the screen's next frame, then for it to stay idle, then readies
// the first open. A screen not on the window yet is asked again shortly.
void readyAfterDrawn(std::weak_ptr<ui::View> weak, int triesLeft) {
  auto screen = weak.lock();
  if (!screen || triesLeft <= 0) return;
  const bool waiting = screen->afterNextFrame([weak] {
    dispatch::MainQueue::after(kIdleBeforeReadying, [weak] {
      // The main screen is gone (the application is ending): nothing to ready.
      if (weak.expired()) return;
      const auto& table = screens();
      if (table.prepareFirstOpen) table.prepareFirstOpen();
    });
  });
  if (!waiting)
    dispatch::MainQueue::after(kRetryUntilShown, [weak, triesLeft] { readyAfterDrawn(weak, triesLeft - 1); });
}

}  // namespace

void prepareFirstOpenWhenIdle(const std::shared_ptr<ui::View>& mainScreen) {
  static bool asked = false;
  if (asked || !mainScreen) return;
  asked = true;
  readyAfterDrawn(mainScreen, kShownTries);
}

std::shared_ptr<ui::ViewController> entryScreen(const AppModel& model) { return screens().entryScreen(model); }

std::shared_ptr<ui::ViewController> documentScreen(const std::string& url) { return screens().documentScreen(url); }

void captureOpenVisit(std::function<void()> done) {
  if (!linked) return done();  // the engine never ran
  linked->captureOpenVisit(std::move(done));
}

void use(const Table& table) { linked = &table; }

}  // namespace WebScreens
