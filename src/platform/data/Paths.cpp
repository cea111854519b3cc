/*
 * Resolves the per-user data, cache and state folders from the XDG variables, with defaults under
 * the home folder, and makes the folder private on every call; it also offers helpers that narrow
 * file and folder permissions.
 */
#include "platform/data/Paths.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace data {

namespace {

std::filesystem::path home() {
  const char* h = std::getenv("HOME");
  // An unset or empty HOME falls back to the system temp folder, so the defaults still resolve to
  // some path.
  return h && *h ? std::filesystem::path(h) : std::filesystem::temp_directory_path();
}

std::filesystem::path productFolder(const char* variable, const std::filesystem::path& fallback) {
  const char* value = std::getenv(variable);
  // A relative XDG value is invalid and must be ignored.
  std::filesystem::path base = value && *value && value[0] == '/' ? std::filesystem::path(value) : fallback;
  auto dir = base / "brindlecove";
  Paths::ensurePrivateDirectory(dir);
  return dir;
}

}  // namespace

std::filesystem::path Paths::dataDirectory() {
  return productFolder("XDG_DATA_HOME", home() / ".local" / "share");
}

std::filesystem::path Paths::cacheDirectory() { return productFolder("XDG_CACHE_HOME", home() / ".cache"); }

std::filesystem::path Paths::stateDirectory() {
  return productFolder("XDG_STATE_HOME", home() / ".local" / "state");
}

void Paths::ensurePrivateDirectory(const std::filesystem::path& dir) {
  std::error_code error;
  // The error_code overload keeps an existing folder or a failure from throwing; chmod then runs
  // either way, and the caller gets no result.
  std::filesystem::create_directories(dir, error);
  ::chmod(dir.c_str(), 0700);
}

// Clears group and other bits from every later create in this process, so for example a requested
// 0666 becomes 0600.
void Paths::usePrivateFileModes() { ::umask(077); }

void Paths::restrictFile(const std::filesystem::path& file) { ::chmod(file.c_str(), 0600); }

}  // namespace data
