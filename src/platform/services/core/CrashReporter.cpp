#include "platform/services/core/CrashReporter.hpp"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/data/Paths.hpp"

namespace services {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};

// Everything the handler needs is prepared beforehand: inside it only
// async-signal-safe calls are allowed, so no allocation and no formatting
// library.
char reportsFolder[4096];
alignas(16) char alternateStack[64 * 1024];

const char* signalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    default: return "signal";
  }
}

// A tiny fixed buffer writer: appends text and numbers without allocating.
struct Buffer {
  char text[512];
  size_t length = 0;

  void put(const char* s) {
    while (*s && length + 1 < sizeof text) text[length++] = *s++;
    text[length] = '\0';
  }
  void putNumber(unsigned long long value, unsigned base = 10) {
    char digits[32];
    int count = 0;
    do {
      digits[count++] = "0123456789abcdef"[value % base];
      value /= base;
    } while (value && count < 32);
    if (base == 16) put("0x");
    while (count && length + 1 < sizeof text) text[length++] = digits[--count];
    text[length] = '\0';
  }
};

void writeAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t written = ::write(fd, data, length);
    if (written <= 0) return;
    data += written;
    length -= static_cast<size_t>(written);
  }
}

void onFatalSignal(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const pid_t pid = getpid();

  Buffer path;
  path.put(reportsFolder);
  path.put("/crash-");
  path.putNumber(static_cast<unsigned long long>(now.tv_sec));
  path.put("-");
  path.putNumber(static_cast<unsigned long long>(pid));
  path.put(".txt");

  Buffer report;
  report.put("Brindlecove crash report\nsignal: ");
  report.putNumber(static_cast<unsigned long long>(signal));
  report.put(" ");
  report.put(signalName(signal));
  if (info && (signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE)) {
    report.put("\naddress: ");
    report.putNumber(reinterpret_cast<unsigned long long>(info->si_addr), 16);
  }
  report.put("\npid: ");
  report.putNumber(static_cast<unsigned long long>(pid));
  report.put("\ntime: ");
  report.putNumber(static_cast<unsigned long long>(now.tv_sec));
  report.put("\n");

  if (reportsFolder[0]) {
    const int fd = ::open(path.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      writeAll(fd, report.text, report.length);
      ::close(fd);
    }
  }
  errno = savedErrno;
  // The handler was reset on entry (SA_RESETHAND) and the signal is not
  // blocked (SA_NODEFER): raising it again ends the process the usual way.
  ::raise(signal);
}

}  // namespace

std::filesystem::path CrashReporter::reportsDirectory() { return data::Paths::stateDirectory() / "crashes"; }

void CrashReporter::install() {
  static std::once_flag once;
  std::call_once(once, [] {
    const auto folder = reportsDirectory();
    data::Paths::ensurePrivateDirectory(folder);
    const std::string text = folder.string();
    if (text.size() < sizeof reportsFolder - 64) std::memcpy(reportsFolder, text.c_str(), text.size() + 1);

    // A stack overflow leaves no stack to run the handler on.
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
  });
}

}  // namespace services
