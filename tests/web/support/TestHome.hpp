#pragma once
// A home folder of the test's own, for tests of pages that try to save files:
// a saved file would land in it or in its Downloads folder. Call testHome()
// from a namespace-scope initialiser, so it is in place before the engine or
// GLib first ask where home is.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace webtest {

inline const std::filesystem::path& testHome() {
  namespace fs = std::filesystem;
  static const fs::path home = [] {
    std::string pattern = (fs::temp_directory_path() / "brindlecove-home-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    setenv("HOME", pattern.c_str(), 1);
    // Registered before `home` exists, so it runs after `home` is gone: it
    // reads the folder from the environment instead.
    std::atexit([] {
      std::error_code ignored;
      const char* folder = std::getenv("HOME");
      if (folder && std::string(folder).find("/brindlecove-home-") != std::string::npos) fs::remove_all(folder, ignored);
    });
    return fs::path(pattern);
  }();
  return home;
}

}  // namespace webtest
