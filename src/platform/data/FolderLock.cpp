#include "platform/data/FolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace data {

namespace {

constexpr const char* kFileName = "instance.lock";
constexpr char kEnding[] = "ending\n";

}  // namespace

FolderLock::FolderLock(std::filesystem::path folder) : folder_(std::move(folder)) {}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool FolderLock::tryTake() {
  if (held_) return true;
  if (fd_ < 0) {
    // Close-on-exec: the web engine's processes must not keep the folder
    // after this one has gone.
    fd_ = ::open((folder_ / kFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return false;
  held_ = true;
  // A holder before us may have ended while ending: start as running.
  noteEnding(false);
  return true;
}

bool FolderLock::takeOnceHolderEnds(std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!tryTake()) {
    if (fd_ < 0 || !holderIsEnding() || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

void FolderLock::noteEnding(bool ending) {
  if (!held_) return;
  // Written before cut, so that a reader never sees half of it.
  if (ending && ::pwrite(fd_, kEnding, sizeof kEnding - 1, 0) != static_cast<ssize_t>(sizeof kEnding - 1)) return;
  [[maybe_unused]] const int cut = ::ftruncate(fd_, ending ? sizeof kEnding - 1 : 0);
}

bool FolderLock::holderIsEnding() const {
  char text[sizeof kEnding] = {};
  const auto read = ::pread(fd_, text, sizeof text - 1, 0);
  return read == static_cast<ssize_t>(sizeof kEnding - 1) && std::strcmp(text, kEnding) == 0;
}

}  // namespace data
