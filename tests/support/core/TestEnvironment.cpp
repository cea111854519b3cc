/*
 * Creates one unique temporary directory per process and, on each call to resetXdgFolders, a new
 * numbered set of XDG folders beneath it that the environment variables are pointed at.
 */
#include "support/core/TestEnvironment.hpp"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace testsupport {

namespace {
std::filesystem::path makeRoot() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "brindlecove-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place; on failure the process aborts, since no test can run
  // without the root.
  if (!mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  return tmpl;
}
}  // namespace

const std::filesystem::path& testRoot() {
  static const std::filesystem::path root = makeRoot();
  return root;
}

void resetXdgFolders() {
  static int generation = 0;
  // Each call takes a new number (xdg0, then xdg1, and so on), so earlier folders are never
  // reused.
  auto base = testRoot() / ("xdg" + std::to_string(generation++));
  for (auto [var, sub] : {std::pair{"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"},
                          {"XDG_STATE_HOME", "state"}, {"XDG_CONFIG_HOME", "config"}}) {
    auto dir = base / sub;
    std::filesystem::create_directories(dir);
    setenv(var, dir.c_str(), 1);
  }
}

}  // namespace testsupport
