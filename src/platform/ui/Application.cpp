#include "platform/ui/Application.hpp"

#include <glib-unix.h>
#include <gtkmm.h>

#include <csignal>
#include <iostream>
#include <memory>

#include "platform/dispatch/MainQueue.hpp"

namespace ui {

namespace {

std::function<void(Application::Done)>& willTerminate() {
  static std::function<void(Application::Done)> work;
  return work;
}

// Ends the application once, after the work before ending is done (or has
// run out of time). The windows disappear at once.
void terminate(const Glib::RefPtr<Gtk::Application>& app, const char* why) {
  static bool ending = false;
  if (ending) return;
  ending = true;
  std::cerr << "Ending (" << why << ")." << std::endl;
  for (auto* window : app->get_windows()) window->set_visible(false);
  // Nothing keeps the application running while it has no visible window.
  app->hold();
  auto over = std::make_shared<bool>(false);
  auto quit = [app, over] {
    if (*over) return;
    *over = true;
    app->release();
    app->quit();
  };
  dispatch::MainQueue::after(Application::kTerminationBound, [quit, over] {
    if (!*over) std::cerr << "Saving before the end took too long; ending anyway." << std::endl;
    quit();
  });
  if (willTerminate())
    willTerminate()(quit);
  else
    quit();
}

}  // namespace

int Application::run(int argc, char** argv, std::function<void()> onLaunch) {
  dispatch::MainQueue::bindToCurrentThread();
  // Unique: a second launch only asks this one to activate, then ends.
  auto app = Gtk::Application::create(kId, Gio::Application::Flags::DEFAULT_FLAGS);
  bool launched = false;
  app->signal_activate().connect([&] {
    if (launched) {
      // One window scene for the life of the process: a second launch
      // brings it forward.
      for (auto* window : app->get_windows()) window->present();
      return;
    }
    launched = true;
    if (onLaunch) onLaunch();
  });
  app->signal_window_added().connect([app](Gtk::Window* window) {
    // Closing the window is the usual way out: save first, as the close
    // button of an open entry does.
    window->signal_close_request().connect(
        [app] {
          terminate(app, "window closed");
          return true;
        },
        false);
  });
  const auto onSignal = +[](gpointer data) -> gboolean {
    auto* holder = static_cast<Glib::RefPtr<Gtk::Application>*>(data);
    terminate(*holder, "signal");
    return G_SOURCE_CONTINUE;
  };
  auto* holder = new Glib::RefPtr<Gtk::Application>(app);
  const guint term = g_unix_signal_add(SIGTERM, onSignal, holder);
  const guint interrupt = g_unix_signal_add(SIGINT, onSignal, holder);
  // The application takes no command line of its own.
  const int result = app->run(argc > 0 ? 1 : 0, argv);
  g_source_remove(term);
  g_source_remove(interrupt);
  delete holder;
  return result;
}

void Application::setWillTerminate(std::function<void(Done done)> work) { willTerminate() = std::move(work); }

void Application::setRightToLeft(bool rtl) {
  Gtk::Widget::set_default_direction(rtl ? Gtk::TextDirection::RTL : Gtk::TextDirection::LTR);
}

bool Application::isRightToLeft() { return Gtk::Widget::get_default_direction() == Gtk::TextDirection::RTL; }

}  // namespace ui
