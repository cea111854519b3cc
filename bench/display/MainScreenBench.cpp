// How long the main screen takes to rebuild, as the number of stored entries
// grows, against the same grid written plainly in GTK in the same run.
//
// A rebuild is what a return to the screen or a save costs: fetch, tabs,
// both reloads, then the layout and drawing of the frame that shows them
// (the wait for the frame clock's tick is not counted). The plain
// grid is a Gtk::Grid of five columns, each cell a Gtk::Box with a 65 x 65
// Gtk::Picture and a two-line Gtk::Label, all cells made anew on every
// rebuild, in a window of the same size. A tab switch (the grid shows other
// entries) is timed the same way. The long-uptime case rebuilds 40 times in
// one window and compares the last rebuilds with the first.
//
// Run under a display: xvfb-run -a build/bench/bench_display_MainScreenBench
// Figures are medians (and minima) in milliseconds; read the ratios, which
// the machine's load touches least. One frame is 16 ms.
#include <gtkmm.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../support/ScratchFolder.hpp"
#include "managers/CoreDataManager.hpp"
#include "modules/main/MainViewController.hpp"
#include "platform/data/ManagedObjectModel.hpp"
#include "platform/data/PersistentContainer.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/services/core/AppPlatform.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"

namespace {

using benchsupport::scratchFolder;
using Clock = std::chrono::steady_clock;

const char* const kServices[] = {"VK", "Telegram", "WhatsApp", "Reddit", "Skype", "Viber", "Tinder", "Uber"};

// Runs the main context until nothing is pending or the time is up.
void drain(std::chrono::milliseconds atMost) {
  auto context = Glib::MainContext::get_default();
  const auto end = Clock::now() + atMost;
  while (Clock::now() < end) {
    if (!context->iteration(false)) break;
  }
}

// Runs `change`, then the loop until the window has painted the frame that
// follows; the time is that of the change and of that frame's own work
// (layout and drawing), not the wait for the frame clock's next tick.
double changeAndPaint(Gtk::Window& window, const std::function<void()>& change) {
  struct Frame {
    Clock::time_point begun{}, painted{};
    bool done = false;
  } frame;
  auto clock = window.get_frame_clock();
  const auto start = Clock::now();
  change();
  const auto changed = Clock::now();
  if (!clock) return std::chrono::duration<double, std::milli>(changed - start).count();
  const gulong before = g_signal_connect_swapped(clock->gobj(), "before-paint", G_CALLBACK(+[](Frame* f) {
    if (f->begun == Clock::time_point{}) f->begun = Clock::now();
  }), &frame);
  const gulong after = g_signal_connect_swapped(clock->gobj(), "after-paint", G_CALLBACK(+[](Frame* f) {
    if (f->begun == Clock::time_point{}) return;
    f->painted = Clock::now();
    f->done = true;
  }), &frame);
  // A change that moved nothing on screen still gets its frame drawn.
  window.queue_draw();
  auto context = Glib::MainContext::get_default();
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (!frame.done && Clock::now() < end) context->iteration(true);
  g_signal_handler_disconnect(clock->gobj(), before);
  g_signal_handler_disconnect(clock->gobj(), after);
  return std::chrono::duration<double, std::milli>((changed - start) + (frame.painted - frame.begun)).count();
}

void paintOneFrame(Gtk::Window& window) {
  changeAndPaint(window, [] {});
}

struct Figures {
  double median = 0, minimum = 0;
};

Figures summary(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  if (samples.empty()) return {};
  return {samples[samples.size() / 2], samples.front()};
}

// The main screen over a store of `count` entries of eight services, in a shown window.
struct MainScene {
  explicit MainScene(long count) {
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
    nav = ui::NavigationController::create(std::make_shared<ui::ViewController>());
    window = std::make_unique<ui::Window>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->pushViewController(screen, false);
    drain(std::chrono::seconds(2));
    paintOneFrame(window->gtkWindow());
  }
  ~MainScene() {
    window.reset();
    nav.reset();
    screen.reset();
    drain(std::chrono::milliseconds(200));
  }

  double rebuild() {
    return changeAndPaint(window->gtkWindow(), [&] { screen->updateData(); });
  }

  double switchTab(int tab) {
    return changeAndPaint(window->gtkWindow(), [&] { screen->topCollectionView->tapItem(tab); });
  }

  std::unique_ptr<data::PersistentContainer> container;
  std::unique_ptr<CoreDataManager> store;
  std::shared_ptr<MainViewController> screen;
  std::shared_ptr<ui::NavigationController> nav;
  std::unique_ptr<ui::Window> window;
};

// The same grid, plainly: every rebuild makes every cell anew.
struct PlainScene {
  explicit PlainScene(long count) : count(count) {
    for (const char* service : kServices) pictures.push_back(ui::Image::named(service)->paintable());
    window.set_default_size(390, 844);
    scroller.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller.set_child(grid);
    window.set_child(scroller);
    grid.set_column_homogeneous(true);
    window.present();
    fill(0);
    drain(std::chrono::seconds(2));
    paintOneFrame(window);
  }
  ~PlainScene() {
    window.unset_child();
    window.close();
    drain(std::chrono::milliseconds(200));
  }

  // Entries from `first` on, every `step`th (a tab shows some of them).
  void fill(long first, long step = 1) {
    while (auto* child = grid.get_first_child()) grid.remove(*child);
    int index = 0;
    for (long i = first; i < count; i += step, ++index) {
      auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
      auto* picture = Gtk::make_managed<Gtk::Picture>(pictures[static_cast<std::size_t>(i % 8)]);
      picture->set_size_request(65, 65);
      picture->set_can_shrink(true);
      picture->set_halign(Gtk::Align::CENTER);
      auto* label = Gtk::make_managed<Gtk::Label>(std::string(kServices[i % 8]) + " " + std::to_string(i));
      label->set_wrap(true);
      label->set_lines(2);
      label->set_ellipsize(Pango::EllipsizeMode::END);
      label->set_justify(Gtk::Justification::CENTER);
      cell->append(*picture);
      cell->append(*label);
      grid.attach(*cell, index % 5, index / 5);
    }
  }

  double rebuild(long first = 0, long step = 1) {
    return changeAndPaint(window, [&] { fill(first, step); });
  }

  long count;
  std::vector<Glib::RefPtr<Gdk::Paintable>> pictures;
  Gtk::Window window;
  Gtk::ScrolledWindow scroller;
  Gtk::Grid grid;
};

int runsFor(long entries) { return entries >= 1000 ? 7 : 21; }

void report(const char* what, long entries, const Figures& ours, const Figures& plain) {
  std::printf("%-12s %5ld   %8.2f %8.2f   %8.2f %8.2f   %6.2f\n", what, entries, ours.median, ours.minimum,
              plain.median, plain.minimum, plain.median > 0 ? ours.median / plain.median : 0.0);
}

}  // namespace

int main() {
  // Our own folders, so the process's defaults and stores are not the user's.
  const auto home = scratchFolder();
  for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"}) {
    std::filesystem::create_directories(home / name);
    setenv(name, (home / name).c_str(), 1);
  }
  setenv("GSETTINGS_BACKEND", "memory", 0);
  dispatch::MainQueue::bindToCurrentThread();
  services::AppPlatform::configure();
  auto app = Gtk::Application::create("com.brindlecove.Bench", Gio::Application::Flags::NON_UNIQUE);
  app->register_application();
  app->hold();

  std::printf("rebuild = reload + layout + one painted frame; ms, median and minimum\n");
  std::printf("%-12s %5s   %8s %8s   %8s %8s   %6s\n", "case", "items", "ours", "min", "plain", "min", "ratio");
  Figures rebuildAt[3];
  const long sizes[] = {10, 100, 1000};
  for (int s = 0; s < 3; ++s) {
    const long entries = sizes[s];
    std::vector<double> ours, plain, oursTab, plainTab;
    {
      MainScene scene(entries);
      for (int warm = 0; warm < 2; ++warm) scene.rebuild();
      for (int i = 0; i < runsFor(entries); ++i) ours.push_back(scene.rebuild());
      // Alternate between the "All" tab and the first service's tab.
      for (int i = 0; i < runsFor(entries); ++i) oursTab.push_back(scene.switchTab(i % 2 == 0 ? 1 : 0));
    }
    {
      PlainScene scene(entries);
      for (int warm = 0; warm < 2; ++warm) scene.rebuild();
      for (int i = 0; i < runsFor(entries); ++i) plain.push_back(scene.rebuild());
      for (int i = 0; i < runsFor(entries); ++i)
        plainTab.push_back(i % 2 == 0 ? scene.rebuild(0, 8) : scene.rebuild());
    }
    rebuildAt[s] = summary(ours);
    report("rebuild", entries, rebuildAt[s], summary(plain));
    report("tab switch", entries, summary(oursTab), summary(plainTab));
  }

  // Long uptime: 40 rebuilds in one window, the first eight against the last eight.
  std::vector<double> uptime;
  {
    MainScene scene(100);
    for (int i = 0; i < 40; ++i) uptime.push_back(scene.rebuild());
  }
  const Figures first = summary({uptime.begin(), uptime.begin() + 8});
  const Figures last = summary({uptime.end() - 8, uptime.end()});

  std::printf("\nuptime (100 items, 40 rebuilds): first eight %.2f ms, last eight %.2f ms (medians)\n", first.median,
              last.median);
  std::printf("ratios (targets in brackets):\n");
  std::printf("  rebuild 100 / plain 100 .... see the ratio column above (<= 1.5; and under 16 ms: %.2f ms)\n",
              rebuildAt[1].median);
  std::printf("  rebuild 1000 / rebuild 100 . %.2f (<= 12)\n", rebuildAt[2].median / rebuildAt[1].median);
  std::printf("  uptime last / first ........ %.2f (<= 1.2)\n", last.median / first.median);

  app->release();
  std::filesystem::remove_all(home);
  return 0;
}
