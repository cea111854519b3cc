// What a person waits for on the main screen, as the number of stored
// entries grows, against the same grid written plainly in GTK in the same run.
//
// The headline is the tab switch: a tap on a service's tab (or back on the
// first tab) and the frame that shows that tab's entries. A rebuild is what a
// return to the screen or a save costs: fetch, tabs, both reloads, then the
// layout and drawing of the frame that shows them; between two rebuilds the
// stored entries change (every entry another service's icon and another
// title), so each rebuild has new content to lay out and draw. Times include
// the change and that frame's own work, not the wait for the frame clock's
// tick. The plain grid is a Gtk::Grid of five columns, each cell a Gtk::Box
// with a 65 x 65 Gtk::Picture and a two-line Gtk::Label, all cells made anew
// for every change, showing the same entries, in a window of the same size.
// The long-uptime case rebuilds 40 times in one window and compares the last
// rebuilds with the first.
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

// The entry at `index` of the stored set `variant`: the other set gives every
// entry the next service's icon and tab and another title.
AppModel entryOf(long index, int variant) {
  const std::string service = kServices[(index + variant) % 8];
  std::string title = service + " " + std::to_string(index);
  if (variant == 1) title += " (2)";
  return AppModel{std::nullopt, service, title, service, "https://example.com/"};
}

// The main screen over a store of `count` entries of eight services, in a
// shown window; the store it reads is one of two sets, flipped outside the
// timed part.
struct MainScene {
  explicit MainScene(long count) {
    static int generation = 0;
    for (int variant = 0; variant < 2; ++variant) {
      const auto file = scratchFolder() / ("store" + std::to_string(generation++) + ".sqlite");
      containers[variant] =
          std::make_unique<data::PersistentContainer>(*data::ManagedObjectModel::named("CoreData"), file);
      containers[variant]->loadPersistentStores([](const auto& error) {
        if (error) std::abort();
      });
      current = variant;
      for (long i = 0; i < count; ++i) store->add(entryOf(i, variant));
    }
    current = 0;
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

  // The other stored set, shown by a rebuild.
  double rebuild() {
    current = 1 - current;
    return changeAndPaint(window->gtkWindow(), [&] { screen->updateData(); });
  }

  // The tab of the first service of the shown set, or the first tab.
  double switchTab(bool toService) {
    int tab = 0;
    if (toService) {
      const auto& tabs = screen->titleDataSourse();
      for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i].text == kServices[current]) tab = static_cast<int>(i);
      }
    }
    return changeAndPaint(window->gtkWindow(), [&] { screen->topCollectionView->tapItem(tab); });
  }

  std::unique_ptr<data::PersistentContainer> containers[2];
  int current = 0;
  std::unique_ptr<CoreDataManager> store =
      std::make_unique<CoreDataManager>([this]() -> data::PersistentContainer& { return *containers[current]; });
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

  // Entries of the stored set `variant` from `first` on, every `step`th (a
  // tab shows some of them).
  void fill(long first, long step = 1, int variant = 0) {
    while (auto* child = grid.get_first_child()) grid.remove(*child);
    int index = 0;
    for (long i = first; i < count; i += step, ++index) {
      const AppModel entry = entryOf(i, variant);
      auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
      auto* picture = Gtk::make_managed<Gtk::Picture>(pictures[static_cast<std::size_t>((i + variant) % 8)]);
      picture->set_size_request(65, 65);
      picture->set_can_shrink(true);
      picture->set_halign(Gtk::Align::CENTER);
      auto* label = Gtk::make_managed<Gtk::Label>(entry.title);
      label->set_wrap(true);
      label->set_lines(2);
      label->set_ellipsize(Pango::EllipsizeMode::END);
      label->set_justify(Gtk::Justification::CENTER);
      cell->append(*picture);
      cell->append(*label);
      grid.attach(*cell, index % 5, index / 5);
    }
  }

  // The other stored set, every entry.
  double rebuild() {
    current = 1 - current;
    return changeAndPaint(window, [&] { fill(0, 1, current); });
  }

  // The first service's entries of the shown set (every eighth), or all of them.
  double switchTab(bool toService) {
    return changeAndPaint(window, [&] { fill(0, toService ? 8 : 1, current); });
  }

  long count;
  int current = 0;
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

double ratio(const Figures& ours, const Figures& plain) { return plain.median > 0 ? ours.median / plain.median : 0.0; }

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

  std::printf("tab switch = tap + layout + one painted frame; rebuild = new content reloaded + layout + one\n"
              "painted frame; ms, median and minimum\n");
  std::printf("%-12s %5s   %8s %8s   %8s %8s   %6s\n", "case", "items", "ours", "min", "plain", "min", "ratio");
  const long sizes[] = {10, 100, 1000};
  Figures rebuildAt[3];
  double tabRatio[3] = {}, rebuildRatio[3] = {};
  for (int s = 0; s < 3; ++s) {
    const long entries = sizes[s];
    std::vector<double> ours, plain, oursTab, plainTab;
    {
      MainScene scene(entries);
      // Alternate between the first service's tab and the first tab.
      for (int warm = 0; warm < 2; ++warm) scene.switchTab(warm == 0);
      for (int i = 0; i < runsFor(entries); ++i) oursTab.push_back(scene.switchTab(i % 2 == 0));
      for (int warm = 0; warm < 2; ++warm) scene.rebuild();
      for (int i = 0; i < runsFor(entries); ++i) ours.push_back(scene.rebuild());
    }
    {
      PlainScene scene(entries);
      for (int warm = 0; warm < 2; ++warm) scene.switchTab(warm == 0);
      for (int i = 0; i < runsFor(entries); ++i) plainTab.push_back(scene.switchTab(i % 2 == 0));
      for (int warm = 0; warm < 2; ++warm) scene.rebuild();
      for (int i = 0; i < runsFor(entries); ++i) plain.push_back(scene.rebuild());
    }
    rebuildAt[s] = summary(ours);
    tabRatio[s] = ratio(summary(oursTab), summary(plainTab));
    rebuildRatio[s] = ratio(rebuildAt[s], summary(plain));
    report("tab switch", entries, summary(oursTab), summary(plainTab));
    report("rebuild", entries, rebuildAt[s], summary(plain));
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
  std::printf("  tab switch / plain ......... %.2f %.2f %.2f at 10, 100, 1000 (<= 1.0 each)\n", tabRatio[0],
              tabRatio[1], tabRatio[2]);
  std::printf("  rebuild / plain ............ %.2f %.2f %.2f at 10, 100, 1000 (<= 1.5; 100 under 16 ms: %.2f ms)\n",
              rebuildRatio[0], rebuildRatio[1], rebuildRatio[2], rebuildAt[1].median);
  std::printf("  rebuild 1000 / rebuild 100 . %.2f (<= 12)\n", rebuildAt[2].median / rebuildAt[1].median);
  std::printf("  uptime last / first ........ %.2f (<= 1.2)\n", last.median / first.median);

  app->release();
  std::filesystem::remove_all(home);
  return 0;
}
