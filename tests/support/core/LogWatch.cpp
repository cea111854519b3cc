/*
 * Installs a GLib structured log writer that prints every message as the default writer would,
 * then turns each warning, critical or error into a gtest failure of the running test, or counts
 * it when no test is running.
 */
#include "support/core/LogWatch.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace testsupport {

namespace {

std::atomic<int> gStray{0};

// Only NUL-terminated string fields, which have a negative length, can match; the result is null
// when the key is absent.
const char* field(const GLogField* fields, gsize count, const char* key) {
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, key) == 0 && fields[i].length < 0) return static_cast<const char*>(fields[i].value);
  }
  return nullptr;
}

GLogWriterOutput writer(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  const GLogWriterOutput printed = g_log_writer_default(level, fields, count, nullptr);
  if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) == 0) return printed;
  const char* domain = field(fields, count, "GLIB_DOMAIN");
  const char* message = field(fields, count, "MESSAGE");
  // Errors and criticals are both reported as CRITICAL.
  const char* kind = (level & G_LOG_LEVEL_WARNING) ? "WARNING" : "CRITICAL";
  if (::testing::UnitTest::GetInstance()->current_test_info()) {
    ADD_FAILURE() << (domain ? domain : "?") << "-" << kind << " during the test: " << (message ? message : "");
  } else {
    ++gStray;
  }
  return printed;
}

}  // namespace

void watchLogs() { g_log_set_writer_func(writer, nullptr, nullptr); }

int strayLogCount() { return gStray.load(); }

}  // namespace testsupport
