// The crash reporter in a process that has used a web view: the engine adds
// fatal-signal handlers of its own after ours, and a crash must still end
// the process with its signal and leave exactly one report.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/core/CrashReporter.hpp"
#include "support/core/TestEnvironment.hpp"
#include "web/support/WebFixture.hpp"

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr const char* kNoteVariable = "BRINDLECOVE_CRASH_CHILD_NOTE";

void writeThroughNull() {
  volatile int* pointer = reinterpret_cast<volatile int*>(std::getenv("BRINDLECOVE_UNSET_VARIABLE"));
  *pointer = 1;
}

class CrashAfterWebUse : public webtest::WebFixture {};

// Runs only in the child that the test below starts.
TEST_F(CrashAfterWebUse, DISABLED_ChildUsesAWebViewThenCrashes) {
  const char* note = std::getenv(kNoteVariable);
  ASSERT_NE(note, nullptr);
  server.page("/", "<html><body><script>window.answer = 41 + 1;</script></body></html>");
  auto& view = makeView();
  ASSERT_TRUE(loadAndWait(view, server.url("/")));
  // A script result is read through the engine's script runtime here in
  // this process, which is what brings its signal handlers.
  auto result = evaluate(view, "({answer: window.answer})");
  ASSERT_TRUE(result.succeeded());
  ASSERT_EQ(result.value, (nlohmann::json{{"answer", 42}}));

  std::ofstream(note) << services::CrashReporter::reportsDirectory().string() << "\n";
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  writeThroughNull();
}

TEST(CrashReporterAfterWebUse, SegfaultEndsTheProcessWithOneReport) {
  const auto note = testsupport::testRoot() / "crash-child-note.txt";
  std::filesystem::remove(note);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  environment.push_back(std::string(kNoteVariable) + "=" + note.string());
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=CrashAfterWebUse.DISABLED_ChildUsesAWebViewThenCrashes";
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};

  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  // Before the fix a crash here never ended: give it far longer than a
  // crash needs, then stop it.
  int status = 0;
  pid_t done = 0;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the crashed process was still alive after 60 s";
  }

  std::ifstream noteFile(note);
  std::string reports;
  ASSERT_TRUE(std::getline(noteFile, reports)) << "the child never got as far as the crash";

  ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);

  int count = 0;
  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator(reports)) {
    if (!entry.path().filename().string().ends_with("-" + std::to_string(child) + ".txt")) continue;
    ++count;
    std::ifstream file(entry.path());
    text.assign(std::istreambuf_iterator<char>(file), {});
  }
  EXPECT_EQ(count, 1);
  EXPECT_NE(text.find("signal: 11 SIGSEGV\naddress: 0x0\n"), std::string::npos) << text;
}

}  // namespace
