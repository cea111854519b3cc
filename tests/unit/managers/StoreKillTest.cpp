// A process that adds entries and sets defaults is killed with SIGKILL in the
// middle of its writes; whatever it reported as saved must still be there and
// both files must open cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "managers/CoreDataManager.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "platform/data/Paths.hpp"
#include "support/core/TestEnvironment.hpp"
#include "unit/platform/data/SqliteFixture.hpp"

namespace {

constexpr const char* kChildFlag = "--store-writer-child";

const web::HTTPCookie kCookie{"SID", "v", ".svc.test", "/", 2000000000, true, true, web::HTTPCookie::SameSite::lax};

// The child: writes forever, reporting each index once both writes returned.
[[noreturn]] void runWriter(int reportFd) {
  for (int i = 0;; ++i) {
    CoreDataManager::shared().add(AppModel{std::nullopt, "img", "entry " + std::to_string(i), "Svc", std::nullopt});
    UserDefaultsManager::shared().userDefaults.setString("written " + std::to_string(i), std::to_string(i));
    UserDefaultsManager::shared().saveCookies({kCookie}, "cookies " + std::to_string(i));
    const std::string line = std::to_string(i) + "\n";
    if (write(reportFd, line.data(), line.size()) < 0) _exit(3);
  }
}

TEST(StoreKill, NothingSavedIsLostWhenTheWriterIsKilledMidRun) {
  testsupport::resetXdgFolders();
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], 3);
    execl("/proc/self/exe", "/proc/self/exe", kChildFlag, nullptr);
    _exit(127);
  }
  close(pipeFds[1]);

  // Past a few log checkpoints, then kill it without warning.
  FILE* reports = fdopen(pipeFds[0], "r");
  int lastSaved = -1;
  char line[64];
  while (lastSaved < 1500 && std::fgets(line, sizeof line, reports)) lastSaved = std::atoi(line);
  kill(child, SIGKILL);
  while (std::fgets(line, sizeof line, reports)) lastSaved = std::atoi(line);  // reports already in flight
  std::fclose(reports);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own: " << status;
  ASSERT_GE(lastSaved, 1500);

  const auto dir = data::Paths::dataDirectory();
  EXPECT_EQ(testsupport::integrityOf(dir / "CoreData.sqlite"), "ok");
  EXPECT_EQ(testsupport::integrityOf(dir / "UserDefaults.sqlite"), "ok");

  // This process opens both the way the app would at its next start.
  const auto apps = CoreDataManager::shared().fetchApps();
  ASSERT_GE(apps.size(), static_cast<std::size_t>(lastSaved + 1));
  ASSERT_LE(apps.size(), static_cast<std::size_t>(lastSaved + 2));  // at most the one in flight
  for (int i = 0; i <= lastSaved; ++i) EXPECT_EQ(apps[i].title, "entry " + std::to_string(i));
  auto& defaults = UserDefaultsManager::shared();
  for (int i = 0; i <= lastSaved; ++i) {
    EXPECT_EQ(defaults.userDefaults.stringForKey("written " + std::to_string(i)), std::to_string(i));
    EXPECT_EQ(defaults.loadCookies("cookies " + std::to_string(i)), std::vector{kCookie});
  }
  CoreDataManager::shared().add(AppModel{std::nullopt, "img", "after", std::nullopt, std::nullopt});
  EXPECT_EQ(CoreDataManager::shared().fetchApps().back().title, "after");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == kChildFlag) runWriter(3);  // XDG folders come from the parent
  testsupport::resetXdgFolders();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
