#pragma once
#include <filesystem>

namespace testsupport {

// Fresh XDG_DATA_HOME / XDG_CACHE_HOME / XDG_STATE_HOME / XDG_CONFIG_HOME
// folders for this test process, made before any test runs.
const std::filesystem::path& testRoot();

// Points the XDG variables at brand-new empty folders under testRoot().
// Singletons that already opened files keep them; use in child processes
// or before first use.
void resetXdgFolders();

}  // namespace testsupport
