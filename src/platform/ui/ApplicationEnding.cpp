#include "platform/ui/ApplicationEnding.hpp"

#include <gtkmm.h>

#include <iostream>

#include "platform/dispatch/MainQueue.hpp"

namespace ui {

namespace {

GVariant* callBus(GDBusConnection* bus, const char* method, GVariant* parameters) {
  return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     method, parameters, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr,
                                     nullptr);
}

// Gives up the application's name on the bus, so that a later launch
// starts on its own rather than asking a process that is about to go.
bool releaseName(GApplication* app) {
  auto* bus = g_application_get_dbus_connection(app);
  if (!bus) return false;
  GVariant* reply = callBus(bus, "ReleaseName", g_variant_new("(s)", g_application_get_application_id(app)));
  if (reply) g_variant_unref(reply);
  return reply != nullptr;
}

// Takes the name back, from a launch that took it meanwhile if need be:
// this process still holds the data.
void reclaimName(GApplication* app) {
  auto* bus = g_application_get_dbus_connection(app);
  if (!bus) return;
  constexpr guint32 allowReplacement = 1, replaceExisting = 2;
  GVariant* reply = callBus(bus, "RequestName", g_variant_new("(su)", g_application_get_application_id(app),
                                                             allowReplacement | replaceExisting));
  if (reply) g_variant_unref(reply);
}

// Runs what is already waiting on the main loop (a launch's request among
// it), without waiting for more.
void runWhatIsWaiting() {
  for (int i = 0; i < 1000 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

}  // namespace

ApplicationEnding::ApplicationEnding(std::shared_ptr<Gtk::Application> app, std::chrono::milliseconds bound,
                                     Hooks hooks)
    : app_(std::move(app)), bound_(bound), hooks_(std::move(hooks)) {}

void ApplicationEnding::begin(const char* why) {
  if (ending_ || over_) return;
  ending_ = true;
  launched_ = false;
  const unsigned round = ++round_;
  std::cerr << "Ending (" << why << ")." << std::endl;
  if (hooks_.noteEnding) hooks_.noteEnding(true);
  for (auto* window : app_->get_windows()) window->set_visible(false);
  // Nothing keeps the application running while it has no visible window.
  app_->hold();
  std::weak_ptr<ApplicationEnding> weak = shared_from_this();
  dispatch::MainQueue::after(bound_, [weak, round] {
    if (auto self = weak.lock()) self->finish(round, false);
  });
  if (!hooks_.work) return finish(round, true);
  hooks_.work([weak, round] {
    if (auto self = weak.lock()) self->finish(round, true);
  });
}

void ApplicationEnding::launchArrived() {
  if (ending_ && !over_) launched_ = true;
}

void ApplicationEnding::finish(unsigned round, bool inTime) {
  if (round != round_ || !ending_ || finishing_) return;
  finishing_ = true;
  if (!inTime) std::cerr << "Saving before the end took too long; ending anyway." << std::endl;
  if (!launched_) {
    nameReleased_ = releaseName(G_APPLICATION(app_->gobj()));
    // A launch that asked before the name went is already waiting here.
    runWhatIsWaiting();
  }
  finishing_ = false;
  ending_ = false;
  if (launched_) return resume();
  over_ = true;
  app_->release();
  app_->quit();
}

void ApplicationEnding::resume() {
  launched_ = false;
  if (nameReleased_) reclaimName(G_APPLICATION(app_->gobj()));
  nameReleased_ = false;
  if (hooks_.noteEnding) hooks_.noteEnding(false);
  std::cerr << "Launched again while ending: the application stays." << std::endl;
  if (hooks_.resume) {
    hooks_.resume();
  } else {
    for (auto* window : app_->get_windows()) window->present();
  }
  // The window shown now keeps the application running.
  app_->release();
}

}  // namespace ui
