#include "platform/services/core/CrashReporter.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <sys/syscall.h>

#include <atomic>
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

// The thread that claimed the one report of this process; 0 while none has.
// Lock-free, so usable from inside a signal handler.
std::atomic<long> reportingThread{0};
std::atomic<bool> reportWritten{false};
static_assert(std::atomic<long>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

void writeReport(int signal, const siginfo_t* info) {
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
}

// Ends the process with `signal` whatever handler anyone has put in place:
// another library's handler may have been installed after ours and call us
// as its predecessor, so "ours is gone, raise again" cannot be assumed.
[[noreturn]] void dieOf(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  // A signal that does not end the process by default cannot get here; if
  // something still caught it, leave without running any more of our code.
  ::_exit(128 + signal);
}

void onFatalSignal(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  const long self = ::syscall(SYS_gettid);
  long nobody = 0;
  if (reportingThread.compare_exchange_strong(nobody, self)) {
    writeReport(signal, info);
    reportWritten.store(true);
  } else if (nobody != self) {
    // Another thread crashed first: give it a moment to finish its report
    // before this one takes the process down.
    for (int i = 0; i < 200 && !reportWritten.load(); ++i) {
      timespec pause{0, 10'000'000};
      nanosleep(&pause, nullptr);
    }
  }
  errno = savedErrno;
  dieOf(signal);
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
