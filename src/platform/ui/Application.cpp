#include "platform/ui/Application.hpp"

#include <glib-unix.h>
#include <gtkmm.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "platform/dispatch/MainQueue.hpp"
#include "platform/ui/ApplicationEnding.hpp"

namespace ui {

namespace {

std::function<void(Application::Done)>& willTerminate() {
  static std::function<void(Application::Done)> work;
  return work;
}

std::function<void()>& willResume() {
  static std::function<void()> work;
  return work;
}

std::string objectPathFor(const std::string& id) {
  std::string path = "/" + id;
  for (auto& c : path) {
    if (c == '.') c = '/';
    if (c == '-') c = '_';
  }
  return path;
}

// Asks the running instance to show itself and waits for its answer, so
// that a launch never ends on a request nobody took.
bool activateRunning(GApplication* app) {
  auto* bus = g_application_get_dbus_connection(app);
  if (!bus) return false;
  GVariantBuilder platform;
  g_variant_builder_init(&platform, G_VARIANT_TYPE_VARDICT);
  // Lets the desktop raise the other process's window for this launch.
  if (const char* token = std::getenv("XDG_ACTIVATION_TOKEN"))
    g_variant_builder_add(&platform, "{sv}", "activation-token", g_variant_new_string(token));
  if (const char* startup = std::getenv("DESKTOP_STARTUP_ID"))
    g_variant_builder_add(&platform, "{sv}", "desktop-startup-id", g_variant_new_string(startup));
  const std::string id = g_application_get_application_id(app);
  g_autoptr(GError) error = nullptr;
  GVariant* reply =
      g_dbus_connection_call_sync(bus, id.c_str(), objectPathFor(id).c_str(), "org.gtk.Application", "Activate",
                                  g_variant_new("(a{sv})", &platform), nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr,
                                  &error);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

int runInstance(const Glib::RefPtr<Gtk::Application>& app, int argc, char** argv, const Application::Instance& instance,
                const std::function<void()>& onLaunch) {
  g_application_set_default(G_APPLICATION(app->gobj()));
  auto ending = std::make_shared<ApplicationEnding>(
      app, Application::kTerminationBound,
      ApplicationEnding::Hooks{willTerminate(), willResume(), instance.noteEnding});
  bool launched = false;
  app->signal_activate().connect([&] {
    if (ending->isEnding()) {
      // Shown again once the saving is done, rather than lost with the end.
      ending->launchArrived();
      return;
    }
    if (launched) {
      // One window scene for the life of the process: a second launch
      // brings it forward.
      for (auto* window : app->get_windows()) window->present();
      return;
    }
    launched = true;
    if (onLaunch) onLaunch();
  });
  std::weak_ptr<ApplicationEnding> weakEnding = ending;
  app->signal_window_added().connect([weakEnding](Gtk::Window* window) {
    // Closing the window is the usual way out: save first, as the close
    // button of an open entry does.
    window->signal_close_request().connect(
        [weakEnding] {
          if (auto ending = weakEnding.lock()) ending->begin("window closed");
          return true;
        },
        false);
  });
  const auto onSignal = +[](gpointer data) -> gboolean {
    static_cast<ApplicationEnding*>(data)->begin("signal");
    return G_SOURCE_CONTINUE;
  };
  const guint term = g_unix_signal_add(SIGTERM, onSignal, ending.get());
  const guint interrupt = g_unix_signal_add(SIGINT, onSignal, ending.get());
  // The application takes no command line of its own.
  const int result = app->run(argc > 0 ? 1 : 0, argv);
  g_source_remove(term);
  g_source_remove(interrupt);
  return result;
}

}  // namespace

std::string Application::idFor(const std::string& key) {
  if (key.empty()) return kId;
  // FNV-1a: a short, stable name element for any key.
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char element[20];
  std::snprintf(element, sizeof element, "d%016llx", static_cast<unsigned long long>(hash));
  return std::string(kId) + "." + element;
}

int Application::run(int argc, char** argv, Instance instance, std::function<void()> onLaunch) {
  dispatch::MainQueue::bindToCurrentThread();
  const std::string id = idFor(instance.key);
  auto take = [&](bool wait) { return !instance.take || instance.take(wait); };
  bool sole = take(false);
  // At most one more round: the instance asked may end before it answers.
  for (int round = 0; round < 2; ++round) {
    auto flags = Gio::Application::Flags::ALLOW_REPLACEMENT;
    // Holding the data, this process is the instance: a process that is
    // leaving hands the name over.
    if (sole) flags |= Gio::Application::Flags::REPLACE;
    auto app = Gtk::Application::create(id, flags);
    try {
      if (!app->register_application()) return 1;
    } catch (const Glib::Error& error) {
      std::cerr << "Could not start: " << error.what() << std::endl;
      return 1;
    }
    if (app->is_remote()) {
      // Kept to the end of the process: GLib has no way for a remote
      // application to leave the bus, and warns when one is destroyed.
      new Glib::RefPtr<Gtk::Application>(app);
      if (activateRunning(G_APPLICATION(app->gobj()))) return 0;
      // Gone before it could answer: its data is free once it has ended.
      sole = take(true);
      if (!sole) break;
      continue;
    }
    // First on the bus, or no bus at all, yet another process has the data:
    // it may be ending; otherwise it cannot be asked to come forward.
    if (!sole && !take(true)) break;
    return runInstance(app, argc, argv, instance, onLaunch);
  }
  std::cerr << instance.refusal << std::endl;
  return 1;
}

void Application::setWillTerminate(std::function<void(Done done)> work) { willTerminate() = std::move(work); }

void Application::setWillResume(std::function<void()> work) { willResume() = std::move(work); }

void Application::setRightToLeft(bool rtl) {
  Gtk::Widget::set_default_direction(rtl ? Gtk::TextDirection::RTL : Gtk::TextDirection::LTR);
}

bool Application::isRightToLeft() { return Gtk::Widget::get_default_direction() == Gtk::TextDirection::RTL; }

}  // namespace ui
