#pragma once
#include <filesystem>
#include <string>

namespace services {

// Named events without parameters, appended as JSON lines
// {"event": name, "time": "<UTC ISO 8601>"} to the state folder's
// analytics.jsonl (mode 0600). Usable once AppPlatform::configure() ran;
// events before that are dropped with a console line.
class Analytics {
 public:
  static void logEvent(const std::string& name);
  static std::filesystem::path logFile();

 private:
  friend class AppPlatform;
  static void enable();
};

}  // namespace services
