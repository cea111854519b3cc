#pragma once
// The product as a child process of a test. Inside the child: its start-up
// driven as a person would (answer the tracking prompt, open an entry, read
// what its page shows, close it). In the parent: launches of the child or
// of the real binary, their output and how they ended.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppMain.hpp"
#include "managers/CoreDataManager.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/WebScreens.hpp"
#include "modules/main/MainViewController.hpp"
#include "modules/web_screen/WebScreen.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/services/TrackingPromptViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/web/WebView.hpp"
#include "support/core/MainLoop.hpp"
#include "support/core/Processes.hpp"
#include "support/core/TestEnvironment.hpp"

namespace webtest::product {

using namespace std::chrono_literals;

inline std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// ---- Inside the child.

// A user past onboarding who already answered the rating question, with an
// entry of one service for each tag, at `site`/home?entry=<tag>.
inline void addReturningUser(const std::string& site, const std::vector<std::string>& tags = {"a"}) {
  auto& defaults = UserDefaultsManager::shared().userDefaults;
  defaults.setBool("isOndord", true);
  defaults.setBool("isRateUs", true);
  for (const auto& tag : tags) {
    AppModel model;
    model.image = "FaceBook";
    model.title = "Account " + tag;
    model.groupName = "FaceBook";
    model.url = site + "/home?entry=" + tag;
    CoreDataManager::shared().add(model);
  }
}

// The product's own start-up in this process, with the web screens linked
// in rather than loaded: `prepare` runs first (the data the launch starts
// with), `drive` once the main loop turns.
inline int runProduct(int argc, char** argv, const std::function<void()>& prepare, void (*drive)()) {
  dispatch::MainQueue::bindToCurrentThread();
  WebScreens::use(*brindlecove_web_screens());
  prepare();
  dispatch::MainQueue::async(drive);
  return AppMain::run(argc, argv);
}

[[noreturn]] inline void fail(const std::string& why) {
  std::fprintf(stderr, "CHILD FAILED: %s\n", why.c_str());
  std::fflush(stderr);
  std::_Exit(3);
}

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
  auto prompt = std::dynamic_pointer_cast<services::TrackingPromptViewController>(window->topViewController());
  if (!prompt) return false;
  if (prompt->denyButton->isShownOnScreen()) prompt->denyButton->tap();
  return true;
}

inline bool tapWhenShown(ui::Button& button) {
  return testsupport::spinUntil([&] { return !answerTrackingPrompt() && button.tap(); }, 10s);
}

template <class T>
std::shared_ptr<T> waitForTop(std::chrono::milliseconds timeout = 20s) {
  std::shared_ptr<T> found;
  testsupport::spinUntil([&] {
    auto* window = productWindow();
    if (!window || answerTrackingPrompt()) return false;
    auto top = window->topViewController();
    found = std::dynamic_pointer_cast<T>(top);
    return found && found->isBeingShown();
  }, timeout);
  testsupport::spinFor(300ms);
  return found;
}

inline std::string pageText(web::WebView& view, const std::string& script) {
  std::optional<web::ScriptResult> result;
  view.evaluateJavaScript(script, [&](web::ScriptResult r) { result = std::move(r); });
  if (!testsupport::spinUntil([&] { return result.has_value(); }, 10s)) return "<no answer>";
  return result->value.is_string() ? result->value.get<std::string>() : "<not shown>";
}

inline bool showsPage(web::WebView& view, const std::string& url) {
  return testsupport::spinUntil([&] { return view.url() == url && !view.isLoading(); }, 20s);
}

inline std::shared_ptr<WebScreen> openEntry(int item, const std::string& url) {
  auto main = waitForTop<MainViewController>();
  if (!main) fail("no main screen");
  if (!testsupport::spinUntil([&] { return main->collectionView->numberOfItems() > item; }, 5s))
    fail("the entries are not shown");
  if (!testsupport::spinUntil([&] { return !answerTrackingPrompt() && main->collectionView->tapItem(item); }, 10s))
    fail("cannot tap the entry");
  auto screen = waitForTop<WebScreen>();
  if (!screen || !screen->webView || !showsPage(*screen->webView, url)) fail("the entry's page did not load");
  return screen;
}

inline std::string shownUser(WebScreen& screen) {
  return pageText(*screen.webView, "document.getElementById('user').textContent");
}

// Logs the open entry in as `user` through the site's login form, as a
// person would, and sees the home page show it.
inline void logInThroughForm(WebScreen& screen, const std::string& site, const std::string& user) {
  screen.webView->load({site + "/login"});
  if (!showsPage(*screen.webView, site + "/login")) fail("no login page");
  pageText(*screen.webView,
           "document.forms[0].user.value = '" + user + "'; document.forms[0].submit(); 'sent'");
  if (!showsPage(*screen.webView, site + "/home")) fail("the login did not finish");
  if (shownUser(screen) != user) fail("not logged in");
}

inline void closeEntry(const std::shared_ptr<WebScreen>& screen) {
  if (!tapWhenShown(*screen->crossButton)) fail("cannot tap close");
  if (!waitForTop<MainViewController>()) fail("the main screen did not come back");
}

// Ends this process the way `how` says: "close" (what the window manager's
// close button does), "term", "int", "kill", or "group-term" - as the
// benches' drivers (and a desktop session ending) stop a program: the
// signal goes to its whole process group and to every process it started,
// the engine's own processes included.
inline void endProcess(const std::string& how) {
  if (how == "close") {
    productWindow()->gtkWindow().close();
  } else if (how == "term") {
    ::kill(::getpid(), SIGTERM);
  } else if (how == "int") {
    ::kill(::getpid(), SIGINT);
  } else if (how == "kill") {
    ::raise(SIGKILL);
  } else if (how == "group-term") {
    const auto tree = testsupport::processTree(::getpid());
    ::kill(0, SIGTERM);
    for (pid_t pid : tree) ::kill(pid, SIGTERM);
  } else {
    fail("unknown end " + how);
  }
}

// ---- In the parent.

struct Exit {
  bool exited = false;
  int status = -1;
  int signal = 0;
  std::string output;
};

// A launch running beside the test: its standard output and error are
// gathered while the test's main loop turns.
class Launch {
 public:
  Launch(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& vars) {
    g_autoptr(GSubprocessLauncher) launcher = g_subprocess_launcher_new(
        GSubprocessFlags(G_SUBPROCESS_FLAGS_STDERR_MERGE | G_SUBPROCESS_FLAGS_STDOUT_PIPE));
    for (const auto& [name, value] : vars) g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
    std::vector<const char*> args;
    for (const auto& arg : argv) args.push_back(arg.c_str());
    args.push_back(nullptr);
    g_autoptr(GError) error = nullptr;
    process_ = g_subprocess_launcher_spawnv(launcher, args.data(), &error);
    if (!process_) {
      wait_->done = true;
      wait_->output = error ? error->message : "could not start";
      return;
    }
    // The state outlives this object: the answer may come after it is gone.
    auto* keep = new std::shared_ptr<Wait>(wait_);
    g_subprocess_communicate_utf8_async(
        process_, nullptr, nullptr,
        [](GObject* source, GAsyncResult* res, gpointer data) {
          auto* w = static_cast<std::shared_ptr<Wait>*>(data);
          char* out = nullptr;
          g_subprocess_communicate_utf8_finish(G_SUBPROCESS(source), res, &out, nullptr, nullptr);
          if (out) (*w)->output = out;
          g_free(out);
          (*w)->done = true;
          delete w;
        },
        keep);
  }
  ~Launch() {
    if (!process_) return;
    if (!wait_->done) {
      g_subprocess_force_exit(process_);
      testsupport::spinUntil([&] { return wait_->done; }, 5s);
    }
    g_object_unref(process_);
  }
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;

  bool started() const { return process_ != nullptr; }
  std::string pid() const {
    const char* id = process_ ? g_subprocess_get_identifier(process_) : nullptr;
    return id ? id : "";
  }
  bool done() const { return wait_->done; }
  void signal(int number) {
    if (process_ && !wait_->done) g_subprocess_send_signal(process_, number);
  }
  // Waits for the end (killing it past the timeout) and tells how it ended.
  Exit finish(std::chrono::milliseconds timeout = 90s) {
    Exit result;
    if (!process_) {
      ADD_FAILURE() << wait_->output;
      return result;
    }
    if (!testsupport::spinUntil([&] { return wait_->done; }, timeout)) {
      g_subprocess_force_exit(process_);
      testsupport::spinUntil([&] { return wait_->done; }, 5s);
      ADD_FAILURE() << "a launch did not end: " << wait_->output;
    }
    g_subprocess_wait(process_, nullptr, nullptr);
    result.output += wait_->output;
    result.exited = g_subprocess_get_if_exited(process_);
    if (result.exited) result.status = g_subprocess_get_exit_status(process_);
    if (g_subprocess_get_if_signaled(process_)) result.signal = g_subprocess_get_term_sig(process_);
    return result;
  }

 private:
  struct Wait {
    bool done = false;
    std::string output;
  };
  GSubprocess* process_ = nullptr;
  std::shared_ptr<Wait> wait_ = std::make_shared<Wait>();
};

// Runs `argv` with the given extra environment while the main loop turns;
// waits for it.
inline Exit runAndWait(const std::vector<std::string>& argv,
                       const std::vector<std::pair<std::string, std::string>>& vars,
                       std::chrono::milliseconds timeout = 90s) {
  Launch launch(argv, vars);
  return launch.finish(timeout);
}

// The parent's main: its tests on fresh folders and on a session bus of
// their own, since the product is unique by its id on the bus and launches
// of other tests must not meet these.
inline int runTestsOnOwnBus(int argc, char** argv) {
  testsupport::resetXdgFolders();
  ::testing::InitGoogleTest(&argc, argv);
  GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
  const std::string display = env("DISPLAY");  // the bus set-up takes it away
  g_test_dbus_up(bus);
  setenv("DISPLAY", display.c_str(), 1);
  const int result = RUN_ALL_TESTS();
  g_test_dbus_down(bus);
  g_object_unref(bus);
  return result;
}

inline std::string self() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

}  // namespace webtest::product
