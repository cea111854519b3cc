#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace services {

// What the running system says about itself, for support mails.
class SystemInfo {
 public:
  // The system's name and version as it gives them: os-release's
  // PRETTY_NAME, else NAME and VERSION_ID, else the kernel's name and
  // release (uname).
  static std::string systemVersion();

  // The same from one os-release file; absent when it gives neither.
  static std::optional<std::string> versionFromOsRelease(const std::filesystem::path& file);
  // One value of os-release text: KEY=value, the value maybe quoted with
  // backslash escapes. Absent when the key is not there.
  static std::optional<std::string> osReleaseValue(const std::string& text, const std::string& key);
};

}  // namespace services
