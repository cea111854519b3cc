/*
 * Checks, in forked children, that the crash reporter turns a fatal signal into one report file
 * and still lets the process die of that same signal. Each child switches off core files, installs
 * the reporter and crashes in the way the test parameter picks. The parent waits, checks the wait
 * status, then finds the report by the child's pid in the reports directory and checks its text
 * and permissions. A second group installs other handlers before or after the reporter, including
 * chaining ones and one that raises again, and checks that exactly one report appears and the
 * child still ends by SIGSEGV.
 */
#include "platform/services/core/CrashReporter.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/data/Paths.hpp"

using services::CrashReporter;

namespace {

// A null pointer the compiler cannot see through, so the write really faults.
void writeThroughNull() {
  // getenv returns null for an unset variable, so the pointer is null only while this variable
  // stays unset in the test environment; volatile keeps the store from being dropped.
  volatile int* pointer = reinterpret_cast<volatile int*>(std::getenv("BRINDLECOVE_UNSET_VARIABLE"));
  *pointer = 1;
}

// The limit is far beyond any stack; it only keeps the compiler from calling
// the recursion endless.
int overflowStack(int depth) {
  // Each frame holds a volatile kilobyte that is really written, so every call uses stack;
  // reaching the bound would take about 100 GB of stack, far past where the fault comes.
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth > 100'000'000) return frame[0];
  // Adding frame[0] after the call keeps the recursion from being a tail call that could become a
  // loop.
  return overflowStack(depth + 1) + frame[0];
}

// One crash case: a name for the test, the function that crashes, the signal the child must die of
// and text the report must contain.
struct Crash {
  const char* name;
  void (*crash)();
  int signal;
  const char* signalLine;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const Crash& crash, std::ostream* out) { *out << crash.name; }

// Finds the report for pid by file name, crash-...-<pid>.txt, checks that only its owner may read
// and write it, and returns its text; an empty string means no file matched. The suffix includes
// the dash, so pid 12 does not match a file of pid 312.
std::string reportOf(pid_t pid) {
  for (const auto& entry : std::filesystem::directory_iterator(CrashReporter::reportsDirectory())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("crash-") && name.ends_with("-" + std::to_string(pid) + ".txt")) {
      struct stat info {};
      ::stat(entry.path().c_str(), &info);
      // A failure here does not stop the search; the text is still returned for the checks that
      // follow.
      EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      return text.str();
    }
  }
  return {};
}

class CrashReporterTest : public ::testing::TestWithParam<Crash> {};

TEST_P(CrashReporterTest, ChildWritesAReportAndDiesOfTheSameSignal) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A limit of zero keeps the crashing child from leaving a core file behind.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Installed in the child only, so the test runner's own process keeps its handlers.
    CrashReporter::install();
    GetParam().crash();
    _exit(0);  // not reached when the crash happened
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A reporter that caught the signal and let the process exit normally fails here rather than at
  // the signal number.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited instead of dying of its signal";
  EXPECT_EQ(WTERMSIG(status), GetParam().signal);

  const std::string report = reportOf(child);
  ASSERT_FALSE(report.empty()) << "no report for pid " << child;
  EXPECT_NE(report.find(GetParam().signalLine), std::string::npos) << report;
  // The trailing newline keeps pid 12 from matching a report that says pid 123.
  EXPECT_NE(report.find("pid: " + std::to_string(child) + "\n"), std::string::npos) << report;
  EXPECT_NE(report.find("time: "), std::string::npos) << report;

  struct stat folder {};
  ASSERT_EQ(::stat(CrashReporter::reportsDirectory().c_str(), &folder), 0);
  // The reports directory must be owner-only, 0700, as each report inside is 0600.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(CrashReporter::reportsDirectory(), data::Paths::stateDirectory() / "crashes");
}

// The test names end in each case's name, such as Abort.
INSTANTIATE_TEST_SUITE_P(
    Signals, CrashReporterTest,
    ::testing::Values(Crash{"NullWrite", writeThroughNull, SIGSEGV, "signal: 11 SIGSEGV\naddress: 0x0\n"},
                      Crash{"Abort", [] { std::abort(); }, SIGABRT, "signal: 6 SIGABRT\n"},
                      Crash{"StackOverflow", [] { overflowStack(0); }, SIGSEGV, "signal: 11 SIGSEGV\n"},
                      Crash{"Bus", [] { std::raise(SIGBUS); }, SIGBUS, "signal: 7 SIGBUS\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A process that installs the reporter and exits normally must leave no report; reportOf then
// returns the empty string.
TEST(CrashReporterWithoutCrash, LeavesNoReport) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CrashReporter::install();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(reportOf(child), "");
}

}  // namespace

namespace {

// Handlers of the kind a web engine adds for its own faults: installed after
// ours, they pass a fault that is not theirs on to whoever was there before.
struct sigaction gPrevious {};

// Passes the signal to the handler saved in gPrevious, in its three-argument form when it was
// installed with SA_SIGINFO; a default or ignored disposition is not called, and this handler just
// returns.
void chainToPrevious(int signal, siginfo_t* info, void* context) {
  if (gPrevious.sa_flags & SA_SIGINFO)
    gPrevious.sa_sigaction(signal, info, context);
  else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN)
    gPrevious.sa_handler(signal);
}

void installChainingHandler(int flags) {
  struct sigaction action {};
  action.sa_sigaction = chainToPrevious;
  action.sa_flags = SA_SIGINFO | flags;
  sigemptyset(&action.sa_mask);
  // Only the earlier SIGSEGV disposition is kept in gPrevious, the one the tests' fault reaches.
  for (int signal : {SIGSEGV, SIGBUS, SIGABRT}) sigaction(signal, &action, signal == SIGSEGV ? &gPrevious : nullptr);
}

// One order of handlers: arrange installs the reporter and any other handlers in the child, in the
// order under test.
struct Neighbour {
  const char* name;
  void (*arrange)();  // runs in the child before the crash
};

void PrintTo(const Neighbour& neighbour, std::ostream* out) { *out << neighbour.name; }

// Counts every file whose name ends in -<pid>.txt, without the crash- prefix check, so any extra
// file for that pid is counted.
int reportCountOf(pid_t pid) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CrashReporter::reportsDirectory()))
    if (entry.path().filename().string().ends_with("-" + std::to_string(pid) + ".txt")) ++count;
  return count;
}

class CrashReporterNeighbourTest : public ::testing::TestWithParam<Neighbour> {};

TEST_P(CrashReporterNeighbourTest, OneReportAndDeathBySignalWhateverHandlerCameLater) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // A report per second would give several files over a few seconds.
    alarm(20);
    GetParam().arrange();
    writeThroughNull();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGSEGV) << "SIGALRM here means the crash never ended the process";
  // Exactly one: a fault that is passed on and raised again must not write a second report.
  EXPECT_EQ(reportCountOf(child), 1);
  EXPECT_NE(reportOf(child).find("signal: 11 SIGSEGV\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, CrashReporterNeighbourTest,
    ::testing::Values(
        Neighbour{"ChainingHandlerInstalledAfter",
                  [] {
                    // The reporter first, then a handler that saves it in gPrevious and passes
                    // faults back to it.
                    CrashReporter::install();
                    installChainingHandler(0);
                  }},
        Neighbour{"ChainingHandlerThatDefersTheSignal",
                  [] {
                    CrashReporter::install();
                    // SA_NODEFER lets SIGSEGV arrive again while the chaining handler is still
                    // running.
                    installChainingHandler(SA_NODEFER);
                  }},
        Neighbour{"HandlerInstalledBefore",
                  [] {
                    // Reversed order: the chaining handler saves the default disposition, and the
                    // reporter then replaces it.
                    installChainingHandler(0);
                    CrashReporter::install();
                  }},
        Neighbour{"FaultRaisedAgainWhileHandling",
                  [] {
                    CrashReporter::install();
                    // A handler that re-raises after passing it on, as some
                    // crash catchers do.
                    installChainingHandler(0);
                    struct sigaction action {};
                    // A lambda without captures converts to the plain function pointer
                    // sa_sigaction takes.
                    action.sa_sigaction = [](int signal, siginfo_t* info, void* context) {
                      chainToPrevious(signal, info, context);
                      ::raise(signal);
                    };
                    action.sa_flags = SA_SIGINFO;
                    sigemptyset(&action.sa_mask);
                    // Replaces the chaining handler without saving it, so gPrevious still holds
                    // the reporter's handler; the signal goes there first and is then raised once
                    // more.
                    sigaction(SIGSEGV, &action, nullptr);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
