/*
 * Child-side helpers find the product's first application window and tap the tracking prompt's
 * deny button whenever it is top. They also wait for a given screen to be top and shown, open an
 * entry by tapping its collection item and waiting for its page, and tap close. Any step that runs
 * out of time ends the child through fail with code 3. On the parent's side, runSelf spawns this
 * same binary with extra variables and gathers its merged output while spinning the main loop. It
 * returns an Exit whose reported() reads back the child's REPORT lines.
 */
#pragma once
// Driving the product's own start-up in a child process as a person would
// (the test program runs itself again with a phase in its environment), and
// running such a child from the test while serving its pages.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "modules/main/MainViewController.hpp"
#include "modules/web_screen/WebScreen.hpp"
#include "platform/services/TrackingPromptViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/web/WebView.hpp"
#include "support/core/MainLoop.hpp"

namespace webtest::child {

using namespace std::chrono_literals;

// An unset variable and an empty one both give an empty string, so callers cannot tell them apart.
inline std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Writes to stderr, which runSelf merges into the captured output, then leaves through _Exit so no
// destructors or atexit handlers run; the parent sees exited true with status 3.
[[noreturn]] inline void fail(const std::string& why) {
  std::fprintf(stderr, "CHILD FAILED: %s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(3);
}

// A line the parent reads back from the child's output.
inline void report(const std::string& name, const std::string& value) {
  // Flushing at once keeps the line in the pipe even if the child later ends through _Exit, which
  // need not flush stdio buffers.
  std::printf("REPORT %s=%s\n", name.c_str(), value.c_str());
  std::fflush(stdout);
}

// Only the first of the application's windows is looked at; null until a default Gtk::Application
// exists and has a window.
inline ui::Window* productWindow() {
  auto app = std::dynamic_pointer_cast<Gtk::Application>(Gio::Application::get_default());
  if (!app || app->get_windows().empty()) return nullptr;
  return ui::Window::containing(*app->get_windows().front());
}

// The tracking prompt comes up about a second after launch, over whatever
// shows; a person answers it. True while it is there.
inline bool answerTrackingPrompt() {
  auto* window = productWindow();
  if (!window) return false;
  // Only the top view controller is checked, so a prompt lying under another screen counts as
  // absent.
  auto prompt = std::dynamic_pointer_cast<services::TrackingPromptViewController>(window->topViewController());
  if (!prompt) return false;
  // Taps only once the deny button is on screen, but still returns true before then, so callers
  // keep waiting while the prompt is coming up.
  if (prompt->denyButton->isShownOnScreen()) prompt->denyButton->tap();
  return true;
}

template <class T>
std::shared_ptr<T> waitForTop(std::chrono::milliseconds timeout = 20s) {
  std::shared_ptr<T> found;
  // Each turn first clears any tracking prompt and retries, so a prompt over the wanted screen is
  // never taken as it; on timeout the result may be null or a screen not yet shown.
  testsupport::spinUntil([&] {
    auto* window = productWindow();
    if (!window || answerTrackingPrompt()) return false;
    found = std::dynamic_pointer_cast<T>(window->topViewController());
    return found && found->isBeingShown();
  }, timeout);
  return found;
}

inline std::string pageText(web::WebView& view, const std::string& script) {
  std::optional<web::ScriptResult> result;
  view.evaluateJavaScript(script, [&](web::ScriptResult r) { result = std::move(r); });
  // The sentinel texts stand for no callback within 10 s or a non-string result, so a caller
  // comparing against an expected text fails rather than hangs.
  if (!testsupport::spinUntil([&] { return result.has_value(); }, 10s)) return "<no answer>";
  return result->value.is_string() ? result->value.get<std::string>() : "<not a text>";
}

inline bool showsPage(web::WebView& view, const std::string& url) {
  // The URL must match exactly, so a redirect or an added fragment counts as not shown.
  return testsupport::spinUntil([&] { return view.url() == url && !view.isLoading(); }, 20s);
}

inline std::shared_ptr<WebScreen> openEntry(int item, const std::string& url) {
  auto main = waitForTop<MainViewController>();
  if (!main) fail("no main screen");
  // item is zero-based: numberOfItems() > item means that index exists, e.g. item 0 needs at least
  // one entry.
  if (!testsupport::spinUntil([&] { return main->collectionView->numberOfItems() > item; }, 5s))
    fail("the entries are not shown");
  // The tap is retried while the prompt shows or while tapItem reports it could not tap.
  if (!testsupport::spinUntil([&] { return !answerTrackingPrompt() && main->collectionView->tapItem(item); }, 10s))
    fail("cannot tap the entry");
  auto screen = waitForTop<WebScreen>();
  if (!screen || !screen->webView || !showsPage(*screen->webView, url)) fail("the entry's page did not load");
  return screen;
}

inline void tapClose(const std::shared_ptr<WebScreen>& screen) {
  // Same retry as for the entry: the prompt can cover the close button at any time.
  if (!testsupport::spinUntil([&] { return !answerTrackingPrompt() && screen->crossButton->tap(); }, 10s))
    fail("cannot tap close");
}

// ---- The parent's side.

struct Exit {
  bool exited = false;
  int status = -1;
  int signal = 0;
  std::string output;

  // The value of the child's `REPORT name=value` line (the last one).
  std::string reported(const std::string& name) const {
    // Every occurrence is scanned and the last one wins; when the last line has no newline, find
    // gives npos and substr takes the rest of the output.
    const std::string prefix = "REPORT " + name + "=";
    std::string value = "<not reported>";
    for (size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at + 1)) {
      const auto start = at + prefix.size();
      value = output.substr(start, output.find('\n', start) - start);
    }
    return value;
  }
};

// Runs this test program again with the given extra environment, serving
// the main context while it runs; waits for it to end.
inline Exit runSelf(const std::vector<std::pair<std::string, std::string>>& vars,
                    std::chrono::milliseconds timeout = 90s) {
  g_autoptr(GSubprocessLauncher) launcher =
      g_subprocess_launcher_new(GSubprocessFlags(G_SUBPROCESS_FLAGS_STDERR_MERGE | G_SUBPROCESS_FLAGS_STDOUT_PIPE));
  for (const auto& [name, value] : vars) g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
  // /proc/self/exe names this running binary, so the child is the same test program; it inherits
  // this environment plus vars.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const char* args[] = {self.c_str(), nullptr};
  g_autoptr(GError) error = nullptr;
  g_autoptr(GSubprocess) process = g_subprocess_launcher_spawnv(launcher, args, &error);
  Exit result;
  if (!process) {
    ADD_FAILURE() << error->message;
    return result;
  }
  // Filled in by the completion callback, which stores the output before setting done, so once
  // done is seen the whole text is there.
  struct Wait {
    bool done = false;
    std::string output;
  } wait;
  g_subprocess_communicate_utf8_async(
      process, nullptr, nullptr,
      [](GObject* source, GAsyncResult* res, gpointer data) {
        auto* w = static_cast<Wait*>(data);
        char* out = nullptr;
        g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), res, &out, nullptr, nullptr);
        if (out) w->output = out;
        g_free(out);
        w->done = true;
      },
      &wait);
  // Past the timeout the child is killed, and its partial output is still collected for the
  // failure message.
  if (!testsupport::spinUntil([&] { return wait.done; }, timeout)) {
    g_subprocess_force_exit(process);
    testsupport::spinUntil([&] { return wait.done; }, 5s);
    ADD_FAILURE() << "a launch did not end: " << wait.output;
  }
  // Waiting here makes the exit state valid before it is read below.
  g_subprocess_wait(process, nullptr, nullptr);
  result.output = wait.output;
  // A child ended by a signal has exited false, status -1 and signal set to its number.
  result.exited = g_subprocess_get_if_exited(process);
  if (result.exited) result.status = g_subprocess_get_exit_status(process);
  if (g_subprocess_get_if_signaled(process)) result.signal = g_subprocess_get_term_sig(process);
  return result;
}

}  // namespace webtest::child
