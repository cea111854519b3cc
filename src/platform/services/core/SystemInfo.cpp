/*
 * Reads the system's name and version from os-release text or, failing that, from uname.
 * systemVersion tries two os-release files in turn, reading each whole and looking up keys through
 * osReleaseValue. Values may be single-quoted and taken literally, or double-quoted with backslash
 * escapes.
 */
#include "platform/services/core/SystemInfo.hpp"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

namespace services {

namespace {

std::string unquote(const std::string& raw) {
  if (raw.size() < 2) return raw;
  const char quote = raw.front();
  // A value whose first and last characters are not the same quote mark comes back unchanged, so
  // `"abc` stays as written.
  if ((quote != '"' && quote != '\'') || raw.back() != quote) return raw;
  std::string out;
  for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
    // Single quotes take everything as written; double quotes let a backslash escape.
    if (quote == '"' && raw[i] == '\\' && i + 2 < raw.size()) ++i;
    out += raw[i];
  }
  return out;
}

}  // namespace

std::optional<std::string> SystemInfo::osReleaseValue(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  std::optional<std::string> found;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    const auto equals = line.find('=');
    // Blank lines, comments and lines without '=' are skipped, and only a key spelled exactly like
    // `key` matches.
    if (equals == std::string::npos || line.compare(0, equals, key) != 0 || equals != key.size()) continue;
    found = unquote(line.substr(equals + 1));  // the last assignment wins, as in a shell
  }
  return found;
}

std::optional<std::string> SystemInfo::versionFromOsRelease(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  // An empty PRETTY_NAME counts as missing; for example, NAME=Foo and VERSION_ID=2 give "Foo 2".
  if (auto pretty = osReleaseValue(text, "PRETTY_NAME"); pretty && !pretty->empty()) return pretty;
  auto name = osReleaseValue(text, "NAME");
  auto version = osReleaseValue(text, "VERSION_ID");
  if (name && !name->empty() && version && !version->empty()) return *name + " " + *version;
  if (name && !name->empty()) return name;
  if (version && !version->empty()) return version;
  return std::nullopt;
}

std::string SystemInfo::systemVersion() {
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    if (auto version = versionFromOsRelease(file)) return *version;
  }
  struct utsname names {};
  if (::uname(&names) == 0) return std::string(names.sysname) + " " + names.release;
  return {};
}

}  // namespace services
