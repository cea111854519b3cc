/*
 * Default test main: it sets up XDG folders and log watching before gtest starts, and fails the
 * run when warnings were logged outside any test, even if every test passed.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "support/core/LogWatch.hpp"
#include "support/core/TestEnvironment.hpp"

// Weak so that display tests can bring their own main.
__attribute__((weak)) int main(int argc, char** argv) {
  testsupport::resetXdgFolders();
  testsupport::watchLogs();
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  if (testsupport::strayLogCount() > 0) {
    std::fprintf(stderr, "%d warning(s) or critical(s) printed outside the tests\n", testsupport::strayLogCount());
    return 1;
  }
  return result;
}
