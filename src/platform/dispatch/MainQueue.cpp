/*
 * Posts work to the default GLib main context: each closure is boxed on the heap, attached as a
 * one-shot idle or timeout source, run by runOnce and freed by destroyWork when GLib drops the
 * source. The main thread's id is captured during static initialisation and can be rebound later,
 * so isMainThread compares against whichever thread was stored last.
 */
#include "platform/dispatch/MainQueue.hpp"

#include <glib.h>

#include <atomic>
#include <thread>

namespace dispatch {

namespace {

// A function-local static, so the id exists before any other static initialiser can ask for it.
std::atomic<std::thread::id>& mainThreadId() {
  static std::atomic<std::thread::id> id{std::this_thread::get_id()};
  return id;
}
// Recorded at load time, which happens on the process's first thread.
[[maybe_unused]] const bool recorded = (mainThreadId(), true);

gboolean runOnce(gpointer data) {
  auto* work = static_cast<std::function<void()>*>(data);
  (*work)();
  // G_SOURCE_REMOVE makes each source fire once; GLib then calls destroyWork on the boxed closure.
  return G_SOURCE_REMOVE;
}

void destroyWork(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void MainQueue::async(std::function<void()> work) {
  // An idle source, never g_main_context_invoke: invoke would run the work
  // right away when called on the main thread.
  auto* boxed = new std::function<void()>(std::move(work));
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, runOnce, boxed, destroyWork);
  g_source_attach(source, g_main_context_default());
  // After attaching, the context holds its own reference, so dropping ours leaves the source alive
  // until it has fired.
  g_source_unref(source);
}

void MainQueue::after(std::chrono::milliseconds delay, std::function<void()> work) {
  auto* boxed = new std::function<void()>(std::move(work));
  GSource* source = g_timeout_source_new(static_cast<guint>(delay.count()));
  g_source_set_callback(source, runOnce, boxed, destroyWork);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

void MainQueue::after(double seconds, std::function<void()> work) {
  // Rounds to the nearest millisecond: 0.5 s gives 500.5, truncated to 500 ms; 0.0004 s gives 0.9,
  // truncated to 0 ms.
  after(std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0 + 0.5)), std::move(work));
}

bool MainQueue::isMainThread() { return std::this_thread::get_id() == mainThreadId().load(); }

void MainQueue::bindToCurrentThread() { mainThreadId().store(std::this_thread::get_id()); }

}  // namespace dispatch
