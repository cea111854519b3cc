// Opening and closing an entry against a bare web view on the same loopback
// page: open-to-loaded and close-to-captured, printed as numbers and ratios.
// Run under a display (xvfb-run -a).
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/web/support/LoopbackServer.hpp"
#include "managers/AppModel.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/web_screen/SessionSwapCoordinator.hpp"
#include "modules/web_screen/WebScreenRules.hpp"
#include "modules/web_screen/WebSessionSwap.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/web/CookieStore.hpp"
#include "platform/web/WebView.hpp"
#include "platform/web/WebsiteDataStore.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 7;

bool spinUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(30)) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    if (!done()) g_usleep(200);
  }
  return true;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void useTemporaryFolders() {
  std::string root = (std::filesystem::temp_directory_path() / "brindlecove-bench-XXXXXX").string();
  if (!mkdtemp(root.data())) std::abort();
  for (auto [var, sub] : {std::pair{"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"},
                          {"XDG_STATE_HOME", "state"}, {"XDG_CONFIG_HOME", "config"}}) {
    std::filesystem::create_directories(std::filesystem::path(root) / sub);
    setenv(var, (std::filesystem::path(root) / sub).c_str(), 1);
  }
}

struct Bench {
  webtest::LoopbackServer server;
  GtkWidget* window = gtk_window_new();

  Bench() {
    std::string page = "<!doctype html><title>bench</title><h1>Account</h1>";
    for (int i = 0; i < 200; ++i) page += "<p>Line " + std::to_string(i) + " of the loopback page.</p>";
    server.page("/page", page);
    gtk_window_set_default_size(GTK_WINDOW(window), 390, 844);
    gtk_window_present(GTK_WINDOW(window));
  }

  std::string url() const { return server.url("/page"); }

  void show(web::WebView& view) { gtk_window_set_child(GTK_WINDOW(window), view.gtkWidget()); }
  void hide() { gtk_window_set_child(GTK_WINDOW(window), nullptr); }

  // Told when the page is done, the way a screen is.
  struct Finish : web::NavigationDelegate {
    bool done = false;
    void didFinishNavigation(web::WebView&) override { done = true; }
    void didFailNavigation(web::WebView&, const web::NavigationError& e) override { fail(e); }
    void didFailProvisionalNavigation(web::WebView&, const web::NavigationError& e) override { fail(e); }
    void fail(const web::NavigationError& error) {
      std::fprintf(stderr, "load failed: %s\n", error.message.c_str());
      done = true;
    }
  };

  static std::shared_ptr<Finish> watch(web::WebView& view) {
    auto finish = std::make_shared<Finish>();
    view.setNavigationDelegate(finish);
    return finish;
  }

  static bool loaded(const std::shared_ptr<Finish>& finish) {
    return spinUntil([&] { return finish->done; });
  }

  double bareOpen() {
    const auto start = Clock::now();
    auto view = std::make_unique<web::WebView>();
    auto finish = watch(*view);
    show(*view);
    view->load({url()});
    if (!loaded(finish)) std::fprintf(stderr, "bare load timed out\n");
    const double took = ms(Clock::now() - start);
    // A closed entry takes its page's process with it, so the next entry
    // starts one afresh; the bare view leaves the same state behind, or the
    // side measured after it would find a process ready and look faster.
    bool ended = false;
    view->endPage([&] { ended = true; });
    if (!spinUntil([&] { return ended; })) std::fprintf(stderr, "bare page did not end\n");
    hide();
    return took;
  }

  AppModel entryWith(int cookies) {
    AppModel model;
    model.id = "bench-" + std::to_string(cookies);
    model.groupName = "Service";
    model.url = url();
    std::vector<web::HTTPCookie> jar;
    const std::int64_t later = g_get_real_time() / G_USEC_PER_SEC + 86400;
    for (int i = 0; i < cookies; ++i) {
      web::HTTPCookie c;
      c.name = "c" + std::to_string(i);
      c.value = std::string(40, 'v');
      c.domain = i % 2 ? "127.0.0.1" : ".example" + std::to_string(i % 7) + ".test";
      c.path = "/";
      c.expires = later;
      jar.push_back(c);
    }
    auto& defaults = UserDefaultsManager::shared();
    defaults.saveCookies(jar, *model.id);
    nlohmann::json storage = nlohmann::json::object();
    for (int i = 0; i < 100; ++i) storage["key" + std::to_string(i)] = std::string(1000, 'x');  // ~100 KB
    defaults.userDefaults.setDictionary(WebScreenRules::localStorageKey(model), storage);
    defaults.userDefaults.setString(WebScreenRules::localOriginKey(model), server.origin());
    return model;
  }

  std::shared_ptr<web::WebView> openEntry(const AppModel& model, double& took) {
    auto& defaults = UserDefaultsManager::shared();
    const auto start = Clock::now();
    auto view = std::make_shared<web::WebView>(WebSessionSwap::configurationFor(model, defaults));
    auto finish = watch(*view);
    show(*view);
    WebSessionSwap::restoreAndLoad(model, defaults, view, {*model.url});
    if (!loaded(finish)) std::fprintf(stderr, "entry load timed out\n");
    took = ms(Clock::now() - start);
    return view;
  }

  double closeEntry(const AppModel& model, std::shared_ptr<web::WebView> view) {
    bool finished = false;
    const auto start = Clock::now();
    WebSessionSwap::capture(model, UserDefaultsManager::shared(), view, [&] { finished = true; });
    if (!spinUntil([&] { return finished; })) std::fprintf(stderr, "capture timed out\n");
    const double took = ms(Clock::now() - start);
    hide();
    return took;
  }
};

}  // namespace

int main() {
  useTemporaryFolders();
  gtk_init();
  dispatch::MainQueue::bindToCurrentThread();
  Bench bench;

  // Warm up the engine once (libraries, network process); every open, bare or
  // entry, then starts its page's process as an entry does after a close.
  bench.bareOpen();

  std::printf("%-10s %12s %12s %8s %14s\n", "cookies", "bare ms", "open ms", "ratio", "close ms");
  for (int cookies : {0, 50, 500}) {
    const auto model = bench.entryWith(cookies);
    std::vector<double> bare, open, close;
    for (int round = 0; round < kRounds; ++round) {
      // Let the engine finish tearing down the previous view before each
      // measurement, so both sides start from the same state.
      spinUntil([] { return false; }, std::chrono::seconds(1));
      bare.push_back(bench.bareOpen());
      spinUntil([] { return false; }, std::chrono::seconds(1));
      double took = 0;
      auto view = bench.openEntry(model, took);
      open.push_back(took);
      close.push_back(bench.closeEntry(model, view));
    }
    std::printf("%-10d %12.1f %12.1f %8.2f %14.1f\n", cookies, median(bare), median(open),
                median(open) / median(bare), median(close));
  }

  std::printf("targets: open ratio <= 1.3 at 50 cookies and <= 1.5 at 500, close at 500 cookies < 50 ms "
              "(memory: MemoryBench)\n");
  return 0;
}
