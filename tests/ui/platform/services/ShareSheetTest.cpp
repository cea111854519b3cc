// The share sheet on a real desktop: the e-mail and browser rows are listed
// exactly when GIO knows a default program for mailto: and for web addresses.
// Programs are registered the way a desktop does it, with a .desktop file and
// a mimeapps.list default in this process's own XDG folders.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/ShareSheet.hpp"
#include "platform/services/core/URLOpener.hpp"
#include "platform/ui/Button.hpp"
#include "support/core/TestEnvironment.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// The machine's own programs stay out of it: the system folders GIO reads
// are empty ones of this process, set before anything reads them.
const bool kOwnSystemFolders = [] {
  for (auto [var, sub] : {std::pair{"XDG_DATA_DIRS", "system-data"}, {"XDG_CONFIG_DIRS", "system-config"}}) {
    auto dir = testRoot() / sub;
    std::filesystem::create_directories(dir);
    setenv(var, dir.c_str(), 1);
  }
  return true;
}();

const std::string kAddress = "https://store.brindlecove.example/app/id6450000001";

class ShareSheetOnThisDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kOwnSystemFolders);
    applications = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "applications";
    config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::create_directories(applications);
    std::filesystem::create_directories(config);
    // Nothing starts for real: the hand-over is recorded.
    previousLauncher = services::URLOpener::shared().setLauncher(
        [this](const std::string& uri, std::function<void(bool)> done) {
          launched.push_back(uri);
          done(true);
        });
    screen = std::make_shared<ui::ViewController>();
    window = makeShownWindow(screen);
  }
  void TearDown() override {
    window.reset();
    screen.reset();
    services::URLOpener::shared().setLauncher(previousLauncher);
    registerPrograms(false, false);
  }

  // A mail program and a browser, each registered or not, as the desktop's
  // own tools leave them.
  void registerPrograms(bool mail, bool browser) {
    auto program = [&](const std::string& file, const std::string& types, bool present) {
      const auto path = applications / file;
      if (!present) {
        std::filesystem::remove(path);
        return;
      }
      std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << file << "\nExec=true %u\nMimeType=" << types
                          << "\n";
    };
    program("test-mail.desktop", "x-scheme-handler/mailto;", mail);
    program("test-browser.desktop", "x-scheme-handler/http;x-scheme-handler/https;", browser);
    std::ofstream list(config / "mimeapps.list", std::ios::trunc);
    list << "[Default Applications]\n";
    if (mail) list << "x-scheme-handler/mailto=test-mail.desktop\n";
    if (browser) list << "x-scheme-handler/http=test-browser.desktop\nx-scheme-handler/https=test-browser.desktop\n";
  }

  // GIO notices the change through its folder monitors.
  bool desktopKnows(bool mail, bool browser) {
    auto& opener = services::URLOpener::shared();
    return spinUntil(
        [&] { return opener.hasHandlerForScheme("mailto") == mail && opener.hasHandlerForScheme("https") == browser; },
        10s);
  }

  std::shared_ptr<services::ShareSheet> present() {
    auto sheet = std::make_shared<services::ShareSheet>(kAddress);
    screen->present(sheet, true);
    spinUntil([&] { return sheet->isBeingShown(); }, 3s);
    EXPECT_TRUE(waitUntilStill(*window));
    return sheet;
  }

  std::filesystem::path applications, config;
  std::vector<std::string> launched;
  services::URLOpener::Launcher previousLauncher;
  std::shared_ptr<ui::ViewController> screen;
  std::unique_ptr<ui::Window> window;
};

TEST_F(ShareSheetOnThisDesktop, ListsOnlyTheWaysAProgramIsRegisteredFor) {
  struct Case {
    bool mail, browser;
  } cases[] = {{false, false}, {true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& c : cases) {
    const std::string name = std::string("mail-") + (c.mail ? "yes" : "no") + "-browser-" + (c.browser ? "yes" : "no");
    SCOPED_TRACE(name);
    registerPrograms(c.mail, c.browser);
    ASSERT_TRUE(desktopKnows(c.mail, c.browser));
    auto sheet = present();

    // Rows drawn one under the other, copying first, none for what cannot work.
    std::vector<std::shared_ptr<ui::Button>> expected{sheet->copyButton};
    if (c.mail) expected.push_back(sheet->mailButton);
    if (c.browser) expected.push_back(sheet->openButton);
    std::vector<std::shared_ptr<ui::Button>> drawn;
    for (const auto& button : descendants<ui::Button>(sheet->view()))
      if (button->isShownOnScreen()) drawn.push_back(button);
    EXPECT_EQ(drawn, expected);
    for (std::size_t i = 1; i < drawn.size(); ++i) {
      EXPECT_NEAR(drawnBox(*drawn[i], *sheet->view()).y, drawnBox(*drawn[i - 1], *sheet->view()).bottom() + 12, 1);
    }
    EXPECT_FALSE(snapshot(*window, "share-sheet-" + name).empty());

    // What is listed works; what is not cannot be reached.
    const std::size_t before = launched.size();
    if (c.browser) {
      ASSERT_TRUE(sheet->openButton->tap());
      ASSERT_TRUE(spinUntil([&] { return launched.size() == before + 1; }));
      EXPECT_EQ(launched.back(), kAddress);
    } else {
      EXPECT_FALSE(sheet->openButton->tap());
      if (c.mail) {
        ASSERT_TRUE(sheet->mailButton->tap());
        ASSERT_TRUE(spinUntil([&] { return launched.size() == before + 1; }));
        EXPECT_EQ(launched.back().rfind("mailto:", 0), 0u);
      } else {
        EXPECT_FALSE(sheet->mailButton->tap());
        ASSERT_TRUE(sheet->copyButton->tap());
      }
    }
    ASSERT_TRUE(spinUntil([&] { return screen->presentedViewController() == nullptr; }, 3s));
  }
}

}  // namespace
