#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdio>

#include "modules/WebScreens.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/services/core/AppPlatform.hpp"
#include "support/core/LogWatch.hpp"
#include "support/core/TestEnvironment.hpp"

// Main for ui and web tests: fresh XDG folders, the app platform configured
// as at launch (screens reach the remote configuration through it), then GTK
// started through a registered (never run) application, so windows can be
// made and the main context iterated by the tests themselves.
int main(int argc, char** argv) {
  testsupport::resetXdgFolders();
  testsupport::watchLogs();
  ::testing::InitGoogleTest(&argc, argv);
  dispatch::MainQueue::bindToCurrentThread();
  services::AppPlatform::configure();
  // Tests link the web screens in rather than loading them as the program does.
  WebScreens::use(*brindlecove_web_screens());
  auto app = Gtk::Application::create("com.brindlecove.Tests", Gio::Application::Flags::NON_UNIQUE);
  app->register_application();
  app->hold();
  int result = RUN_ALL_TESTS();
  app->release();
  if (testsupport::strayLogCount() > 0) {
    std::fprintf(stderr, "%d warning(s) or critical(s) printed outside the tests\n", testsupport::strayLogCount());
    return 1;
  }
  return result;
}
