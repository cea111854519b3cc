#pragma once
// Starting a program as a person would (a fresh process), with the frame
// probe loaded into it, and reading what it costs: the probe's times and the
// proportional set size of the process and everything it started.
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ScratchFolder.hpp"
#include "support/core/Processes.hpp"

namespace benchsupport {

// Runs the main context (so an in-process server answers) until `done` or the time is up.
// The loop waits on its sources as a program's own main loop does, so that an
// answer the screens under test wait for (the engine's, the server's) is
// handled the moment it arrives rather than after a sleep; a tick every
// millisecond wakes it to look at `done` and the clock.
inline bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const guint tick = g_timeout_add(1, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool met = true;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      met = false;
      break;
    }
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(tick);
  return met;
}

// Lets a process settle (caches filled, start-up work done) before it is measured.
inline void settle(std::chrono::milliseconds duration) {
  spinUntil([] { return false; }, duration);
}

// A field of a process's smaps_rollup in kB, summed when several match (0 when unreadable).
inline long rollupOf(pid_t pid, const std::vector<std::string>& keys) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string key;
  long total = 0, value = 0;
  while (in >> key) {
    if (std::find(keys.begin(), keys.end(), key) != keys.end() && in >> value) total += value;
    in.ignore(4096, '\n');
  }
  return total;
}

// Proportional set size: shared pages count in part, by how many processes share them.
inline long pssOf(pid_t pid) { return rollupOf(pid, {"Pss:"}); }
// Pages no other process maps: unlike PSS, untouched by what else runs on the machine.
inline long privateOf(pid_t pid) { return rollupOf(pid, {"Private_Clean:", "Private_Dirty:"}); }

using testsupport::processTree;

// PSS in kB per mapped file (anonymous memory under "[anon]", the heap
// under "[heap]"), largest first.
inline std::vector<std::pair<std::string, long>> pssByMapping(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::map<std::string, long> sums;
  std::string line, current = "[anon]";
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const bool header = std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ');
    if (header) {
      // address perms offset dev inode [path]
      std::size_t at = 0;
      for (int field = 0; field < 5 && at != std::string::npos; ++field) at = line.find_first_not_of(' ', line.find(' ', at));
      current = at == std::string::npos ? "[anon]" : line.substr(at);
      if (current.rfind("/memfd:", 0) == 0) current = "[memfd]";
      continue;
    }
    if (line.rfind("Pss:", 0) == 0) sums[current] += std::stol(line.substr(4));
  }
  std::vector<std::pair<std::string, long>> sorted(sums.begin(), sums.end());
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return sorted;
}

inline void printLargestMappings(const char* title, pid_t pid, int count) {
  std::printf("  %s, largest mappings (PSS kB):\n", title);
  long libraries = 0;
  int libraryCount = 0;
  const auto mappings = pssByMapping(pid);
  for (const auto& [name, kb] : mappings) {
    if (name.find(".so") != std::string::npos) {
      libraries += kb;
      ++libraryCount;
    }
  }
  for (int i = 0; i < count && i < static_cast<int>(mappings.size()); ++i)
    std::printf("    %8ld  %s\n", mappings[i].second, mappings[i].first.c_str());
  std::printf("    %8ld  in %d shared libraries\n", libraries, libraryCount);
}

struct TreeMemory {
  long mainKb = 0;     // PSS of the process itself
  long totalKb = 0;    // PSS with everything it started
  long privateKb = 0;  // private pages of all of them
  int processes = 0;
};

inline TreeMemory memoryOf(pid_t root) {
  TreeMemory memory;
  for (pid_t pid : processTree(root)) {
    const long pss = pssOf(pid);
    if (pid == root) memory.mainKb = pss;
    memory.totalKb += pss;
    memory.privateKb += privateOf(pid);
    ++memory.processes;
  }
  return memory;
}

// One started program with the frame probe in it.
class Launched {
 public:
  Launched(const std::string& program, const std::vector<std::string>& arguments,
           const std::map<std::string, std::string>& environment = {}) {
    static int serial = 0;
    probeFile_ = scratchFolder() / ("probe-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    std::filesystem::remove(probeFile_);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string("LD_PRELOAD=") + BRINDLECOVE_FRAME_PROBE);
    env.push_back("BRINDLECOVE_PROBE_OUT=" + probeFile_.string());
    for (const auto& [key, value] : environment) env.push_back(key + "=" + value);
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    startedAt_ = g_get_monotonic_time();
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      execve(program.c_str(), argv.data(), envp.data());
      _exit(127);
    }
  }
  ~Launched() { stop(); }
  Launched(const Launched&) = delete;
  Launched& operator=(const Launched&) = delete;

  pid_t pid() const { return pid_; }

  // Microseconds from the start to the probe's `event`, waiting for it;
  // negative when it did not come in time.
  double microsecondsTo(const std::string& event, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    long long at = -1;
    spinUntil([&] { return (at = eventTime(event)) >= 0 || exited(); }, timeout);
    return at < 0 ? -1 : static_cast<double>(at - startedAt_);
  }

  void stop() {
    if (pid_ <= 0) return;
    const auto tree = processTree(pid_);
    kill(-pid_, SIGTERM);
    for (pid_t p : tree) kill(p, SIGTERM);
    int status = 0;
    spinUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(5));
    kill(-pid_, SIGKILL);
    for (pid_t p : tree) kill(p, SIGKILL);
    waitpid(pid_, &status, WNOHANG);
    pid_ = -1;
  }

 private:
  bool exited() {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    std::fprintf(stderr, "the benchmarked program ended early (status %d)\n", status);
    pid_ = -1;
    return true;
  }
  long long eventTime(const std::string& event) const {
    std::ifstream in(probeFile_);
    std::string name;
    long long at = 0;
    while (in >> name >> at)
      if (name == event) return at;
    return -1;
  }

  std::filesystem::path probeFile_;
  pid_t pid_ = -1;
  long long startedAt_ = 0;
};

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace benchsupport
