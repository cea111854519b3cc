#pragma once
#include <filesystem>

namespace services {

// On a fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP)
// writes a small report to <state folder>/crashes/crash-<time>-<pid>.txt,
// then lets the signal take the process down as it would have anyway.
class CrashReporter {
 public:
  // Installs the handlers once; later calls do nothing.
  static void install();
  static std::filesystem::path reportsDirectory();
};

}  // namespace services
