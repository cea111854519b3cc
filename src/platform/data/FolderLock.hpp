#pragma once
#include <chrono>
#include <filesystem>

namespace data {

// One process per data folder: an exclusive lock on a file in the folder,
// held for the life of the process (the system drops it when the process
// ends, however it ends). The holder also notes in the file whether it is
// ending, so that a launch that finds the folder taken knows whether it is
// worth waiting for.
class FolderLock {
 public:
  explicit FolderLock(std::filesystem::path folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the folder when no other process holds it. Opening an existing
  // lock file writes nothing.
  bool tryTake();
  // Takes the folder, waiting up to `bound` while its holder says it is
  // ending; false at once when the holder is running.
  bool takeOnceHolderEnds(std::chrono::milliseconds bound);
  bool isHeld() const { return held_; }

  // For later launches: whether this holder is on its way out.
  void noteEnding(bool ending);

  const std::filesystem::path& folder() const { return folder_; }

 private:
  bool holderIsEnding() const;

  std::filesystem::path folder_;
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace data
