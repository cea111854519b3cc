#include "modules/WebScreens.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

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

}  // namespace

std::shared_ptr<ui::ViewController> entryScreen(const AppModel& model) { return screens().entryScreen(model); }

std::shared_ptr<ui::ViewController> documentScreen(const std::string& url) { return screens().documentScreen(url); }

void captureOpenVisit(std::function<void()> done) {
  if (!linked) return done();  // the engine never ran
  linked->captureOpenVisit(std::move(done));
}

void use(const Table& table) { linked = &table; }

}  // namespace WebScreens
