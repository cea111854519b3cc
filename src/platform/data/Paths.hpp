#pragma once
#include <filesystem>

namespace data {

// The product's folders, made on first use with mode 0700:
//   data:  $XDG_DATA_HOME/brindlecove   (default ~/.local/share/brindlecove)
//   cache: $XDG_CACHE_HOME/brindlecove  (default ~/.cache/brindlecove)
//   state: $XDG_STATE_HOME/brindlecove  (default ~/.local/state/brindlecove)
// The environment is read at every call, so tests can point it elsewhere.
class Paths {
 public:
  static std::filesystem::path dataDirectory();
  static std::filesystem::path cacheDirectory();
  static std::filesystem::path stateDirectory();

  // Makes the folder (and missing parents) and sets its mode to 0700.
  static void ensurePrivateDirectory(const std::filesystem::path& dir);
  // From now on the process makes files 0600 and folders 0700 (so do the
  // processes it starts).
  static void usePrivateFileModes();
  // Sets a file's mode to 0600 when it exists.
  static void restrictFile(const std::filesystem::path& file);
};

}  // namespace data
