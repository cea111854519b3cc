// The system's name and version for support mails, from os-release files.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/services/core/SystemInfo.hpp"
#include "support/core/TestEnvironment.hpp"

namespace {

using services::SystemInfo;

// Covers double and single quotes, backslash escapes inside double quotes, a CRLF line end, a
// comment line, an empty value and a repeated key where the last one wins. Keys must match whole,
// so NAM finds nothing and PRETTY finds only its own line.
TEST(SystemInfo, ReadsOsReleaseValues) {
  const std::string text =
      "# comment\n"
      "NAME=\"Debian GNU/Linux\"\n"
      "VERSION_ID='12'\n"
      "PRETTY_NAME=\"Debian \\\"bookworm\\\" 12\"\r\n"
      "ID=debian\n"
      "ID_LIKE=\n"
      "ID=override\n"
      "PRETTY=not-the-key\n";
  struct Case {
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"NAME", "Debian GNU/Linux"},
      {"VERSION_ID", "12"},
      {"PRETTY_NAME", "Debian \"bookworm\" 12"},
      {"ID", "override"},
      {"ID_LIKE", ""},
      {"PRETTY", "not-the-key"},
      {"VERSION", std::nullopt},
      {"NAM", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(SystemInfo::osReleaseValue(text, c.key), c.value);
  }
}

// The version is PRETTY_NAME when it is not empty, else NAME and VERSION_ID joined by a space,
// else NAME alone; without NAME there is none.
TEST(SystemInfo, PrefersThePrettyNameThenNameAndVersion) {
  struct Case {
    const char* what;
    std::string file;
    std::optional<std::string> version;
  } cases[] = {
      {"pretty name", "NAME=Fedora\nVERSION_ID=40\nPRETTY_NAME=\"Fedora Linux 40\"\n", "Fedora Linux 40"},
      {"empty pretty name", "NAME=Arch\nVERSION_ID=rolling\nPRETTY_NAME=\n", "Arch rolling"},
      {"name only", "NAME=Arch\n", "Arch"},
      {"nothing useful", "ID=x\n", std::nullopt},
  };
  // One path is rewritten for each case; the temporary ofstream closes at the end of its
  // statement, before the file is read.
  const auto dir = testsupport::testRoot() / "os-release";
  std::filesystem::create_directories(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = dir / "os-release";
    std::ofstream(file) << c.file;
    EXPECT_EQ(SystemInfo::versionFromOsRelease(file), c.version);
  }
  // A missing file gives no version rather than an error.
  EXPECT_EQ(SystemInfo::versionFromOsRelease(dir / "missing"), std::nullopt);
}

TEST(SystemInfo, TheRunningSystemNamesItself) {
  // Whatever this machine is, it has a name: os-release or the kernel's.
  EXPECT_FALSE(SystemInfo::systemVersion().empty());
}

}  // namespace
