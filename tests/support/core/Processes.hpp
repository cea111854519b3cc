#pragma once
// The processes below one, read from /proc by parent links: what a test or a
// bench signals, measures or kills along with the process it started.
// Header-only, so the benches can use it without the test libraries.
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

enum class Ended { Included, LeftOut };

// The process and every process below it, root first. With Ended::LeftOut,
// processes that have ended but not been reaped (zombies) are not counted.
inline std::vector<pid_t> processTree(pid_t root, Ended ended = Ended::Included) {
  std::vector<pid_t> tree = {root};
  std::map<pid_t, std::vector<pid_t>> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const auto name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The command name in parentheses may itself hold spaces and ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
    if (ended == Ended::LeftOut && (state == 'Z' || state == 'X')) continue;
    children[parent].push_back(static_cast<pid_t>(std::stol(name)));
  }
  for (std::size_t i = 0; i < tree.size(); ++i)
    for (pid_t child : children[tree[i]]) tree.push_back(child);
  return tree;
}

// The program a process runs (the first word of its command line); empty
// once it is gone.
inline std::string programOf(pid_t pid) {
  std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
  std::string program;
  std::getline(cmdline, program, '\0');
  return program;
}

}  // namespace testsupport
