/*
 * Drives the default GLib main context from a test until a condition holds or the time runs out.
 */
#include "support/core/MainLoop.hpp"

#include <glib.h>

namespace testsupport {

bool spinUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!pred()) {
    // pred is asked once more at the deadline, so a condition that became true during the last
    // iteration still counts.
    if (std::chrono::steady_clock::now() >= deadline) return pred();
    // Never block for long: a timeout source wakes us to re-check the deadline.
    GSource* tick = g_timeout_source_new(10);
    g_source_set_callback(tick, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(tick, nullptr);
    // Blocks until some source is ready; the 10 ms tick bounds that wait.
    g_main_context_iteration(nullptr, TRUE);
    g_source_destroy(tick);
    g_source_unref(tick);
  }
  return true;
}

void spinFor(std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  // The extra second only keeps the timeout from ending the wait early; the predicate ends it at
  // the deadline.
  spinUntil([&] { return std::chrono::steady_clock::now() >= deadline; }, duration + std::chrono::seconds(1));
}

}  // namespace testsupport
