#include <gtest/gtest.h>

#include "support/core/TestEnvironment.hpp"

// Weak so that display tests can bring their own main.
__attribute__((weak)) int main(int argc, char** argv) {
  testsupport::resetXdgFolders();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
