// What the application weighs against bare programs started the same way in
// the same run: proportional set size (PSS) summed over the process and the
// processes it started (the web engine's). Idle on the main screen (which
// keeps a web view ready for the first open) against a bare gtkmm window plus
// the engine's processes of a bare idle WebKitGTK view; with one entry's page
// open against a bare WebKitGTK view showing the same loopback page. Each of the four measured programs keeps a
// shader cache of its own (as each would on a desktop), so none starts from
// shaders another one compiled. Run under a display (xvfb-run -a).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../../tests/web/support/LoopbackServer.hpp"
#include "../support/Launch.hpp"
#include "../support/Seed.hpp"

using namespace benchsupport;
using namespace std::chrono_literals;

namespace {

constexpr int kRounds = 5;
const std::string kEntry = "Bench Entry";

struct Sample {
  std::vector<double> main, total, own;
  void add(const TreeMemory& m) {
    main.push_back(m.mainKb);
    total.push_back(m.totalKb);
    own.push_back(m.privateKb);
  }
};

// The environment that gives a program its own shader cache, kept from one
// round to the next.
std::map<std::string, std::string> ownShaderCache(const std::string& program) {
  const auto folder = scratchFolder() / ("shader-cache-" + program);
  std::filesystem::create_directories(folder);
  return {{"MESA_SHADER_CACHE_DIR", folder.string()}};
}

std::map<std::string, std::string> with(std::map<std::string, std::string> environment,
                                        const std::map<std::string, std::string>& more) {
  environment.insert(more.begin(), more.end());
  return environment;
}

}  // namespace

int main() {
  useScratchFolders();
  // A launched program's own setting would come after this one and be ignored.
  unsetenv("MESA_SHADER_CACHE_DIR");
  webtest::LoopbackServer server;
  std::string page = "<!doctype html><title>bench</title><h1>Account</h1>";
  for (int i = 0; i < 200; ++i) page += "<p>Line " + std::to_string(i) + " of the loopback page.</p>";
  page += "<img src='/loaded.png' width=1 height=1>";
  server.page("/page", page);
  server.on("/loaded.png", [](const auto&) { return webtest::Response{404, "text/plain", "", {}}; });
  seedReturningUser(kEntry, server.url("/page"));

  // BRINDLECOVE_BENCH_BREAKDOWN=1 also lists where the memory goes.
  const bool breakdown = std::getenv("BRINDLECOVE_BENCH_BREAKDOWN") != nullptr;
  Sample bareWindow, idleViewEngine, idleApp, bareView, entryApp;
  // The web engine's processes below a program: all of its tree but itself.
  auto engineOf = [](pid_t pid) {
    TreeMemory tree = memoryOf(pid), engine;
    engine.totalKb = tree.totalKb - tree.mainKb;
    engine.privateKb = tree.privateKb - privateOf(pid);
    return engine;
  };
  // The ui process and at least one process of the engine (web, network).
  auto engineStarted = [](pid_t pid) { return spinUntil([&] { return processTree(pid).size() >= 3; }, 30s); };
  for (int round = 0; round < kRounds; ++round) {
    {
      Launched bare(BRINDLECOVE_BARE_WINDOW, {}, ownShaderCache("bare-window"));
      if (bare.microsecondsTo("frame") < 0) std::fprintf(stderr, "bare window drew nothing\n");
      settle(2s);
      bareWindow.add(memoryOf(bare.pid()));
      if (breakdown && round == 0) printLargestMappings("bare window", bare.pid(), 12);
    }
    {
      Launched bare(BRINDLECOVE_BARE_WEB_VIEW, {"--idle"}, ownShaderCache("bare-idle-view"));
      if (!engineStarted(bare.pid())) std::fprintf(stderr, "the bare idle view started no web process\n");
      settle(2s);
      idleViewEngine.add(engineOf(bare.pid()));
    }
    {
      Launched app(BRINDLECOVE_APP, {}, with(ownShaderCache("app-idle"), {{"BRINDLECOVE_PROBE_MARKER", kEntry}}));
      if (app.microsecondsTo("marker") < 0) std::fprintf(stderr, "the main screen never showed\n");
      if (!engineStarted(app.pid())) std::fprintf(stderr, "the idle main screen kept no web view ready\n");
      settle(2s);
      idleApp.add(memoryOf(app.pid()));
      if (breakdown && round == 0) printLargestMappings("app on the main screen", app.pid(), 25);
    }
    {
      const auto before = server.requestsFor("/loaded.png").size();
      Launched bare(BRINDLECOVE_BARE_WEB_VIEW, {server.url("/page")}, ownShaderCache("bare-view"));
      if (!spinUntil([&] { return server.requestsFor("/loaded.png").size() > before; }, 30s))
        std::fprintf(stderr, "bare view never loaded the page\n");
      settle(2s);
      bareView.add(memoryOf(bare.pid()));
      if (breakdown && round == 0) printLargestMappings("bare web view, ui process", bare.pid(), 12);
    }
    {
      const auto before = server.requestsFor("/loaded.png").size();
      Launched app(BRINDLECOVE_APP, {},
                   with(ownShaderCache("app-entry"),
                        {{"BRINDLECOVE_PROBE_MARKER", kEntry}, {"BRINDLECOVE_PROBE_TAP", kEntry}}));
      if (app.microsecondsTo("tapped") < 0) std::fprintf(stderr, "the entry was never tapped\n");
      if (!spinUntil([&] { return server.requestsFor("/loaded.png").size() > before; }, 30s))
        std::fprintf(stderr, "the entry's page never loaded\n");
      settle(2s);
      entryApp.add(memoryOf(app.pid()));
      if (breakdown && round == 0) printLargestMappings("app with the entry open, ui process", app.pid(), 12);
    }
  }

  auto row = [](const char* what, const Sample& app, const Sample& bare, double target) {
    const double ratio = median(app.total) / median(bare.total);
    std::printf("%-18s PSS app %7.0f kB (ui process %7.0f)  bare %7.0f kB (%7.0f)  ratio %.2f  target <= %.2f\n", what,
                median(app.total), median(app.main), median(bare.total), median(bare.main), ratio, target);
    std::printf("%-18s private pages  app %7.0f kB  bare %7.0f kB  ratio %.2f\n", "", median(app.own),
                median(bare.own), median(app.own) / median(bare.own));
  };
  std::printf("memory of the process and the processes it started, median of %d runs\n", kRounds);
  Sample idleBare;  // the bare window with the engine of a bare idle view
  for (size_t i = 0; i < bareWindow.total.size(); ++i) {
    idleBare.main.push_back(bareWindow.main[i]);
    idleBare.total.push_back(bareWindow.total[i] + idleViewEngine.total[i]);
    idleBare.own.push_back(bareWindow.own[i] + idleViewEngine.own[i]);
  }
  row("idle main screen", idleApp, idleBare, 1.15);
  row("one entry open", entryApp, bareView, 1.15);
  return 0;
}
