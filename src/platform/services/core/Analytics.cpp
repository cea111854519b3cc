/*
 * Appends each event as one JSON line holding its name and a UTC timestamp to a file in the state
 * directory, once enable has been called. Before that, events are only reported on stderr. A
 * global mutex serialises writers within the process. Each event opens the file, resets its
 * permissions, writes the line and closes the file again.
 */
#include "platform/services/core/Analytics.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/data/Paths.hpp"

namespace services {

namespace {

std::atomic<bool> enabled{false};
std::mutex writing;

std::string utcTimestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[40];
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  // Appended after strftime's output: 12:34:56 plus 7 ms becomes T12:34:56.007Z. The 19 date
  // characters and 5 suffix characters fit in 40 bytes with the terminator.
  std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
  return text;
}

}  // namespace

void Analytics::enable() { enabled.store(true); }

std::filesystem::path Analytics::logFile() { return data::Paths::stateDirectory() / "analytics.jsonl"; }

void Analytics::logEvent(const std::string& name) {
  if (!enabled.load()) {
    std::fprintf(stderr, "Analytics event \"%s\" dropped: the app platform is not configured.\n", name.c_str());
    return;
  }
  const std::string line = nlohmann::json{{"event", name}, {"time", utcTimestamp()}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const auto path = logFile();
  std::lock_guard lock(writing);
  // 0600 applies only when the file is created, and the umask narrows it further.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::fprintf(stderr, "Analytics event \"%s\" not written: %s.\n", name.c_str(), std::strerror(errno));
    return;
  }
  // A file made by someone else's umask is brought back to owner-only.
  ::fchmod(fd, 0600);
  // One write per line: with O_APPEND a line never interleaves with another.
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    // A short write is reported but not retried, so the file may be left with a partial line.
    std::fprintf(stderr, "Analytics event \"%s\" not written completely.\n", name.c_str());
  }
  ::close(fd);
}

}  // namespace services
