// How long the main screen takes to rebuild (fetch, tabs, grid reload) as
// the number of stored entries grows, and the same with the layout and
// drawing that follow. Run under a display (xvfb-run -a). Read per_entry to
// see whether the cost grows linearly; one frame is 16 ms.
#include <benchmark/benchmark.h>
#include <gtkmm.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "managers/CoreDataManager.hpp"
#include "modules/main/MainViewController.hpp"
#include "platform/data/ManagedObjectModel.hpp"
#include "platform/data/PersistentContainer.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/services/core/AppPlatform.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "../support/ScratchFolder.hpp"

namespace {

using benchsupport::scratchFolder;

// Runs the main context until nothing is pending or the time is up.
void drain(std::chrono::milliseconds atMost) {
  auto context = Glib::MainContext::get_default();
  const auto end = std::chrono::steady_clock::now() + atMost;
  while (std::chrono::steady_clock::now() < end) {
    if (!context->iteration(false)) break;
  }
}

const char* const kServices[] = {"VK", "Telegram", "WhatsApp", "Reddit", "Skype", "Viber", "Tinder", "Uber"};

// A window with the main screen over a store of `count` entries of eight services.
struct Scene {
  explicit Scene(long count) {
    static int generation = 0;
    const auto file = scratchFolder() / ("store" + std::to_string(generation++) + ".sqlite");
    container = std::make_unique<data::PersistentContainer>(*data::ManagedObjectModel::named("CoreData"), file);
    container->loadPersistentStores([](const auto& error) {
      if (error) std::abort();
    });
    store = std::make_unique<CoreDataManager>([this]() -> data::PersistentContainer& { return *container; });
    for (long i = 0; i < count; ++i) {
      const std::string service = kServices[i % 8];
      store->add(AppModel{std::nullopt, service, service + " " + std::to_string(i), service, "https://example.com/"});
    }
    screen = std::make_shared<MainViewController>(*store);
    auto root = std::make_shared<ui::ViewController>();
    nav = ui::NavigationController::create(root);
    window = std::make_unique<ui::Window>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->pushViewController(screen, false);
    drain(std::chrono::seconds(2));
  }
  ~Scene() {
    window.reset();
    nav.reset();
    screen.reset();
    drain(std::chrono::milliseconds(200));
  }

  std::unique_ptr<data::PersistentContainer> container;
  std::unique_ptr<CoreDataManager> store;
  std::shared_ptr<MainViewController> screen;
  std::shared_ptr<ui::NavigationController> nav;
  std::unique_ptr<ui::Window> window;
};

void perEntry(benchmark::State& state) {
  state.counters["per_entry"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// Fetch, tabs and both reloads: what a return to the screen or a save costs.
void BM_MainScreenRebuild(benchmark::State& state) {
  Scene scene(state.range(0));
  for (auto _ : state) {
    scene.screen->updateData();
  }
  perEntry(state);
}

// The same, then the layout and drawing that follow until the screen is idle.
void BM_MainScreenRebuildAndLayout(benchmark::State& state) {
  Scene scene(state.range(0));
  for (auto _ : state) {
    scene.screen->updateData();
    drain(std::chrono::seconds(5));
  }
  perEntry(state);
}

BENCHMARK(BM_MainScreenRebuild)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainScreenRebuildAndLayout)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Our own folders, so the process's defaults and stores are not the user's.
  const auto home = scratchFolder();
  for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) {
    std::filesystem::create_directories(home / name);
    setenv(name, (home / name).c_str(), 1);
  }
  setenv("GSETTINGS_BACKEND", "memory", 0);
  benchmark::Initialize(&argc, argv);
  dispatch::MainQueue::bindToCurrentThread();
  services::AppPlatform::configure();
  auto app = Gtk::Application::create("com.brindlecove.Bench", Gio::Application::Flags::NON_UNIQUE);
  app->register_application();
  app->hold();
  benchmark::RunSpecifiedBenchmarks();
  app->release();
  benchmark::Shutdown();
  std::filesystem::remove_all(home);
  return 0;
}
