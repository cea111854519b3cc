// What a user waits for around an entry's page, against bare web views on
// the same loopback page in the same run:
//   - open-to-loaded: a tap on the entry on the real main screen until the
//     page's load event, for opens after a close (in this process) and for
//     the first open after launch (the real program, started afresh and
//     left idle on its main screen before the tap), at 0 and 500 cookies;
//   - the baselines: a warm bare view (one long-lived view whose process
//     keeps running, loading the page anew), a cold one (a new view that
//     starts its own process), and a readied one (a new view whose process
//     was started by a script and left idle before it was put in a shown
//     window and asked to load, as the program readies its spare): the
//     least an open on the spare can cost;
//   - for each, when the page's navigation began (its performance.timeOrigin)
//     after the tap or the load call: the part spent before the engine
//     started on the page, apart from the page's own load;
//   - close-to-captured at 500 cookies: the close button until the swap is idle.
// Every page tells the server when its load event fired, so every side is
// timed to the same moment. Run under a display (xvfb-run -a).
#include <gtkmm.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "../support/Launch.hpp"
#include "../support/Seed.hpp"
#include "managers/CoreDataManager.hpp"
#include "managers/NetworkMonitorObserver.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/WebScreens.hpp"
#include "modules/main/MainViewController.hpp"
#include "modules/web_screen/SessionSwapCoordinator.hpp"
#include "modules/web_screen/SpareWebView.hpp"
#include "modules/web_screen/WebScreen.hpp"
#include "modules/web_screen/WebScreenRules.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/services/core/AppPlatform.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/web/WebView.hpp"
#include "web/support/LoopbackServer.hpp"

namespace {

using namespace benchsupport;
using namespace std::chrono_literals;

// Rounds per case; BRINDLECOVE_BENCH_ROUNDS asks for more, for a steadier
// median on a busy machine.
const int kRounds = [] {
  const char* asked = std::getenv("BRINDLECOVE_BENCH_ROUNDS");
  const int rounds = asked ? std::atoi(asked) : 0;
  return rounds > 0 ? rounds : 5;
}();
constexpr int kCookieCounts[] = {0, 500};
// Long enough for the main screen to be drawn and idle, and its spare up.
constexpr int kIdleBeforeFirstTapMs = 2500;

std::string titleFor(int cookies) { return "Bench " + std::to_string(cookies); }

double wallMs() { return static_cast<double>(g_get_real_time()) / 1000.0; }

// One open or load: ms from the tap (or the load call) to the page's load
// event, and to the start of its navigation; -1 when it never came.
struct Timed {
  double loaded = -1, started = -1;
};

// The times of one case, over the rounds.
struct Series {
  std::vector<double> loaded, started;
  void add(const Timed& timed) {
    loaded.push_back(timed.loaded);
    started.push_back(timed.started);
  }
};

double minimum(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// The loopback server on a thread of its own, so that the pages are
// answered at once whatever the main thread (the screens under test) is
// doing, as a remote service would.
class ServerThread {
 public:
  explicit ServerThread(std::function<void(webtest::LoopbackServer&)> setup) {
    std::promise<void> ready;
    thread_ = std::thread([&] {
      g_main_context_push_thread_default(context_);
      server_ = std::make_unique<webtest::LoopbackServer>();
      setup(*server_);
      ready.set_value();
      while (!stop_) g_main_context_iteration(context_, TRUE);
      server_.reset();
      g_main_context_pop_thread_default(context_);
    });
    ready.get_future().wait();
  }
  ~ServerThread() {
    stop_ = true;
    g_main_context_wakeup(context_);
    thread_.join();
    g_main_context_unref(context_);
  }
  // Read-only once running.
  const webtest::LoopbackServer& server() const { return *server_; }

 private:
  GMainContext* context_ = g_main_context_new();
  std::unique_ptr<webtest::LoopbackServer> server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Bench {
  // When each page's load event was told, by its query ("k=..."); written on the server's thread.
  std::mutex mutex;
  std::map<std::string, long long> loadedAt;
  // When each page's navigation began, in ms of the wall clock, by its query.
  std::map<std::string, double> navigatedAt;
  ServerThread thread{[this](webtest::LoopbackServer& server) {
    std::string page = "<!doctype html><title>bench</title><h1>Account</h1>";
    for (int i = 0; i < 200; ++i) page += "<p>Line " + std::to_string(i) + " of the loopback page.</p>";
    page += "<script>addEventListener('load', () => fetch('/loaded' + location.search + '&origin=' + "
            "performance.timeOrigin));</script>";
    server.page("/page", page);
    server.on("/loaded", [this](const webtest::Request& request) {
      const auto origin = request.query.find("&origin=");
      std::lock_guard lock(mutex);
      loadedAt[request.query.substr(0, origin)] = g_get_monotonic_time();
      if (origin != std::string::npos)
        navigatedAt[request.query.substr(0, origin)] = std::atof(request.query.c_str() + origin + 8);
      return webtest::Response{200, "text/plain", "ok", {}};
    });
  }};
  const webtest::LoopbackServer& server = thread.server();

  std::string url(const std::string& key) const { return server.url("/page") + "?k=" + key; }

  long long loadedTime(const std::string& key) {
    std::lock_guard lock(mutex);
    auto found = loadedAt.find("k=" + key);
    return found == loadedAt.end() ? -1 : found->second;
  }

  // Microseconds from `start` until the page with `key` told its load; -1 when it never did.
  double waitLoaded(const std::string& key, long long start) {
    if (!spinUntil([&] { return loadedTime(key) >= 0; }, 30s)) {
      std::fprintf(stderr, "the page %s never loaded\n", key.c_str());
      return -1;
    }
    return static_cast<double>(loadedTime(key) - start);
  }

  void forget(const std::string& key) {
    std::lock_guard lock(mutex);
    loadedAt.erase("k=" + key);
    navigatedAt.erase("k=" + key);
  }

  // Ms from `startWallMs` (the wall clock's ms at the tap or the load call)
  // until the page with `key` began its navigation; -1 when it never told.
  double navigationStarted(const std::string& key, double startWallMs) {
    std::lock_guard lock(mutex);
    auto found = navigatedAt.find("k=" + key);
    return found == navigatedAt.end() ? -1 : found->second - startWallMs;
  }

  // The stored entries as a returning user has them: ~100 KB of local
  // storage each, and `cookies` cookies of several domains.
  void seed() {
    seedReturningUser(titleFor(kCookieCounts[0]), url("entry0"));
    for (std::size_t i = 1; i < std::size(kCookieCounts); ++i) {
      const int count = kCookieCounts[i];
      CoreDataManager::shared().add(
          AppModel{std::nullopt, "Telegram", titleFor(count), "Telegram", url("entry" + std::to_string(count))});
    }
    auto& defaults = UserDefaultsManager::shared();
    for (const auto& model : CoreDataManager::shared().fetchApps()) {
      const int count = std::stoi(model.title.substr(model.title.find(' ') + 1));
      std::vector<web::HTTPCookie> jar;
      const std::int64_t later = g_get_real_time() / G_USEC_PER_SEC + 86400;
      for (int i = 0; i < count; ++i) {
        web::HTTPCookie c;
        c.name = "c" + std::to_string(i);
        c.value = std::string(40, 'v');
        c.domain = i % 2 ? "127.0.0.1" : ".example" + std::to_string(i % 7) + ".test";
        c.path = "/";
        c.expires = later;
        jar.push_back(c);
      }
      defaults.saveCookies(jar, *model.id);
      nlohmann::json storage = nlohmann::json::object();
      for (int i = 0; i < 100; ++i) storage["key" + std::to_string(i)] = std::string(1000, 'x');
      defaults.userDefaults.setDictionary(WebScreenRules::localStorageKey(model), storage);
      defaults.userDefaults.setString(WebScreenRules::localOriginKey(model), server.origin());
    }
  }

  // The real program, started afresh, its main screen left idle, then the entry tapped.
  Timed firstOpenAfterLaunch(int cookies) {
    const std::string key = "entry" + std::to_string(cookies);
    forget(key);
    const long long launchedAt = g_get_monotonic_time();
    const double launchedWallMs = wallMs();
    Launched app(BRINDLECOVE_APP, {},
                 {{"BRINDLECOVE_PROBE_MARKER", titleFor(cookies)},
                  {"BRINDLECOVE_PROBE_TAP", titleFor(cookies)},
                  {"BRINDLECOVE_PROBE_TAP_DELAY_MS", std::to_string(kIdleBeforeFirstTapMs)}});
    const double tapped = app.microsecondsTo("tapped", 30s);
    if (tapped < 0) {
      std::fprintf(stderr, "the entry was never tapped\n");
      return {};
    }
    const double loaded = waitLoaded(key, launchedAt);
    if (loaded < 0) return {};
    return {(loaded - tapped) / 1000.0, navigationStarted(key, launchedWallMs + tapped / 1000.0)};
  }
};

// The real main screen in this process, over the same stores.
struct MainScene {
  std::shared_ptr<MainViewController> main = std::make_shared<MainViewController>();
  std::shared_ptr<ui::NavigationController> nav = ui::NavigationController::create(std::make_shared<ui::ViewController>());
  std::unique_ptr<ui::Window> window = std::make_unique<ui::Window>();
  // Grid item of each entry, by cookie count.
  std::map<int, int> items;

  MainScene() {
    // As the splash does in the program: the screens ask whether there is a connection.
    NetworkMonitorObserver::shared().startMonitoring();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->pushViewController(main, false);
    settle(2s);
  }

  std::shared_ptr<WebScreen> shown() const { return std::dynamic_pointer_cast<WebScreen>(main->presentedViewController()); }

  // From the tap to the page's load event.
  Timed open(Bench& bench, int item, const std::string& key) {
    bench.forget(key);
    const long long start = g_get_monotonic_time();
    const double startWallMs = wallMs();
    if (!main->collectionView->tapItem(item)) std::fprintf(stderr, "grid item %d could not be tapped\n", item);
    const double took = bench.waitLoaded(key, start);
    if (took < 0) return {};
    return {took / 1000.0, bench.navigationStarted(key, startWallMs)};
  }

  // Time from the close button until the swap is idle, in ms.
  double close() {
    auto screen = shown();
    if (!screen) return -1;
    spinUntil([&] { return screen->isBeingShown(); }, 5s);
    const auto start = std::chrono::steady_clock::now();
    screen->crossButton->tap();
    spinUntil([] { return SessionSwapCoordinator::shared().isIdle(); }, 20s);
    const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    spinUntil([&] { return main->presentedViewController() == nullptr; }, 5s);
    return took;
  }

  void findItems() {
    for (int item = 0; item < static_cast<int>(std::size(kCookieCounts)); ++item) {
      main->collectionView->tapItem(item);
      spinUntil([&] { return shown() != nullptr; }, 5s);
      if (auto screen = shown()) {
        const auto& title = screen->model->title;
        items[std::stoi(title.substr(title.find(' ') + 1))] = item;
      }
      close();
    }
  }
};

// A bare view of the engine in a window of its own, on the shared session.
struct BareView {
  GtkWidget* window = gtk_window_new();
  std::unique_ptr<web::WebView> view = std::make_unique<web::WebView>();

  enum class Start { Cold, Readied };
  explicit BareView(Start start = Start::Cold) {
    gtk_window_set_default_size(GTK_WINDOW(window), 390, 844);
    if (start == Start::Readied) {
      // Its process started by a script and left idle, then the view is
      // put in a window already shown, as the spare is put in its screen.
      view->startWebProcess();
      spinUntil([&] { return view->hasStartedWebProcess(); }, 5s);
      gtk_window_present(GTK_WINDOW(window));
      settle(1s);
      gtk_window_set_child(GTK_WINDOW(window), view->gtkWidget());
      return;
    }
    gtk_window_set_child(GTK_WINDOW(window), view->gtkWidget());
    gtk_window_present(GTK_WINDOW(window));
  }
  ~BareView() {
    bool ended = false;
    view->endPage([&] { ended = true; });
    spinUntil([&] { return ended; }, 5s);
    gtk_window_destroy(GTK_WINDOW(window));
  }

  Timed load(Bench& bench, const std::string& key) {
    bench.forget(key);
    const long long start = g_get_monotonic_time();
    const double startWallMs = wallMs();
    view->load({bench.url(key)});
    const double took = bench.waitLoaded(key, start);
    if (took < 0) return {};
    return {took / 1000.0, bench.navigationStarted(key, startWallMs)};
  }
};

void printRow(const std::string& what, const Series& series, double warm) {
  const double mid = median(series.loaded);
  std::printf("%-44s %8.1f %8.1f %8.2f %10.1f\n", what.c_str(), minimum(series.loaded), mid, warm > 0 ? mid / warm : 0,
              median(series.started));
}

}  // namespace

int main() {
  useScratchFolders();
  dispatch::MainQueue::bindToCurrentThread();
  services::AppPlatform::configure();
  auto app = Gtk::Application::create("com.brindlecove.WebSessionBench", Gio::Application::Flags::NON_UNIQUE);
  app->register_application();
  app->hold();
  WebScreens::use(*brindlecove_web_screens());
  Bench bench;
  bench.seed();

  // First opens after launch, before this process loads any page itself.
  std::map<int, Series> first;
  bench.firstOpenAfterLaunch(kCookieCounts[0]);  // one start first, so no side pays for a cold disk cache
  for (int round = 0; round < kRounds; ++round)
    for (int cookies : kCookieCounts) {
      settle(300ms);
      first[cookies].add(bench.firstOpenAfterLaunch(cookies));
    }

  MainScene scene;
  scene.findItems();
  BareView warm;
  warm.load(bench, "warm-start");

  Series warmTimes, coldTimes, readiedTimes;
  std::vector<double> closeTimes;
  std::map<int, Series> afterClose;
  int serial = 0;
  for (int round = 0; round < kRounds; ++round) {
    settle(500ms);
    warmTimes.add(warm.load(bench, "warm" + std::to_string(serial++)));
    settle(500ms);
    {
      BareView cold;
      coldTimes.add(cold.load(bench, "cold" + std::to_string(serial++)));
    }
    settle(500ms);
    {
      BareView readied(BareView::Start::Readied);
      readiedTimes.add(readied.load(bench, "readied" + std::to_string(serial++)));
    }
    for (int cookies : kCookieCounts) {
      // A person takes a moment between a close and the next open.
      spinUntil([] { return SpareWebView::held() != nullptr; }, 5s);
      settle(1s);
      afterClose[cookies].add(scene.open(bench, scene.items[cookies], "entry" + std::to_string(cookies)));
      settle(300ms);
      const double closed = scene.close();
      if (cookies == 500) closeTimes.push_back(closed);
    }
  }

  const double warmMedian = median(warmTimes.loaded);
  std::printf("open-to-loaded, %d rounds (ms)                 %8s %8s %8s %10s\n", kRounds, "min", "median", "x warm",
              "navigated");
  printRow("bare view, warm (process running)", warmTimes, warmMedian);
  printRow("bare view, cold (starts a process)", coldTimes, warmMedian);
  printRow("bare view, readied as the spare is", readiedTimes, warmMedian);
  for (int cookies : kCookieCounts) {
    printRow("entry, after a close, " + std::to_string(cookies) + " cookies", afterClose[cookies], warmMedian);
    printRow("entry, first after launch, " + std::to_string(cookies) + " cookies", first[cookies], warmMedian);
  }
  std::printf("(navigated: median ms from the tap or the load call until the page's navigation began)\n");
  std::printf("close-to-captured, 500 cookies (ms): min %.1f median %.1f\n", minimum(closeTimes), median(closeTimes));
  std::printf("targets: every entry open <= 3.0x the warm bare view; close-to-captured at 500 cookies <= 30 ms\n");
  return 0;
}
