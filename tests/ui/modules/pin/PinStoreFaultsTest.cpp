// The PIN lock when its store lets it down: a PIN whose writes fail leaves
// the lock off and the switch drawn off; a lock whose verifier is gone or
// damaged counts as no lock, so the user is never shut out and can set a new
// PIN. Driven through the real sheet, switch and main screen.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "modules/pin/PinViewController.hpp"
#include "modules/settings/SettingsViewController.hpp"
#include "platform/data/Paths.hpp"
#include "platform/data/SecretVerifier.hpp"
#include "platform/ui/Switch.hpp"
#include "ui/modules/main/MainScreenFixture.hpp"
#include "ui/modules/pin/PinTyping.hpp"
#include "ui/modules/settings/SettingsFixture.hpp"
#include "unit/platform/data/SqliteFixture.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

std::filesystem::path defaultsFile() { return data::Paths::dataDirectory() / "UserDefaults.sqlite"; }

// Whether the switch is drawn on, read from the window's pixels: an on
// switch shows the blue of its tint across its track, an off one none.
bool drawnOn(ui::Window& window, const ui::Switch& control, const std::string& name) {
  const auto png = snapshot(window, name);
  if (png.empty()) {
    ADD_FAILURE() << "no snapshot";
    return false;
  }
  const auto box = drawnBox(control, *window.rootViewController()->view());
  auto texture = Gdk::Texture::create_from_filename(png.string());
  const int width = texture->get_width(), height = texture->get_height();
  std::vector<guchar> data(static_cast<std::size_t>(width) * height * 4);
  texture->download(data.data(), static_cast<std::size_t>(width) * 4);
  int blue = 0, all = 0;
  for (int y = std::max(0, static_cast<int>(box.y)); y < std::min(height, static_cast<int>(box.bottom())); ++y) {
    for (int x = std::max(0, static_cast<int>(box.x)); x < std::min(width, static_cast<int>(box.right())); ++x) {
      const guchar* p = &data[(static_cast<std::size_t>(y) * width + x) * 4];
      ++all;
      // Downloaded as B, G, R, A.
      if (p[0] > 200 && p[2] < 120 && p[1] < 170) ++blue;
    }
  }
  EXPECT_GT(all, 300) << "the switch is not on screen";
  // The track beside the knob: a few hundred pixels when on, none when off.
  return blue * 10 > all;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

using settingstest::SettingsScreen;

TEST_F(SettingsScreen, APinThatCouldNotBeStoredLeavesTheLockAndTheSwitchOff) {
  open();
  ASSERT_TRUE(std::filesystem::exists(defaultsFile()));
  // Every write of the defaults fails from here on, as on a full disk.
  executeSql(defaultsFile(), "CREATE TRIGGER refuseWrites BEFORE INSERT ON defaults "
                             "BEGIN SELECT RAISE(FAIL, 'disk full'); END;");
  struct DropTrigger {
    ~DropTrigger() { executeSql(defaultsFile(), "DROP TRIGGER IF EXISTS refuseWrites;"); }
  } dropTrigger;

  ASSERT_NE(row(0), nullptr);
  EXPECT_FALSE(drawnOn(window(), *row(0)->switchButton, "pin-unstored-before"));
  ASSERT_TRUE(row(0)->switchButton->toggle());
  auto pin = waitForPresented<PinViewController>();
  ASSERT_NE(pin, nullptr);
  ASSERT_EQ(pin->state, PinViewController::State::enterNewPasswor);
  ASSERT_TRUE(spinUntil([&] { return pin->passInput1->isFirstResponder(); }));
  pintest::typeWhereFocused(pin, "1234");
  testing::internal::CaptureStderr();
  pintest::typeWhereFocused(pin, "1234");
  const auto printed = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(waitUntilNothingPresented());
  ASSERT_TRUE(waitUntilStill(window()));

  EXPECT_NE(printed.find("Could not store the PIN"), std::string::npos) << printed;
  EXPECT_FALSE(defaults().boolForKey("hasPassword"));
  EXPECT_FALSE(drawnOn(window(), *row(0)->switchButton, "pin-unstored-after")) << "the switch shows what is stored";

  // Asked again, the switch still offers to set a PIN: nothing was set.
  ASSERT_TRUE(row(0)->switchButton->toggle());
  pin = waitForPresented<PinViewController>();
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->state, PinViewController::State::enterNewPasswor);
  ASSERT_TRUE(pin->closeButton->tap());
  ASSERT_TRUE(waitUntilNothingPresented());
  ASSERT_TRUE(waitUntilStill(window()));
  EXPECT_FALSE(drawnOn(window(), *row(0)->switchButton, "pin-unstored-closed"));
}

TEST_F(SettingsScreen, ASetPinShowsOnAndSwitchedOffShowsOffOnceTheSheetHasGone) {
  open();
  ASSERT_TRUE(row(0)->switchButton->toggle());
  auto pin = waitForPresented<PinViewController>();
  ASSERT_NE(pin, nullptr);
  ASSERT_TRUE(spinUntil([&] { return pin->passInput1->isFirstResponder(); }));
  pintest::typeWhereFocused(pin, "1357");
  pintest::typeWhereFocused(pin, "1357");
  ASSERT_TRUE(waitUntilNothingPresented());
  ASSERT_TRUE(waitUntilStill(window()));
  EXPECT_TRUE(defaults().boolForKey("hasPassword"));
  EXPECT_TRUE(drawnOn(window(), *row(0)->switchButton, "pin-stored-on"));

  ASSERT_TRUE(row(0)->switchButton->toggle());
  pin = waitForPresented<PinViewController>();
  ASSERT_NE(pin, nullptr);
  ASSERT_EQ(pin->state, PinViewController::State::confirmToReset);
  ASSERT_TRUE(spinUntil([&] { return pin->passInput1->isFirstResponder(); }));
  pintest::typeWhereFocused(pin, "1357");
  ASSERT_TRUE(waitUntilNothingPresented());
  ASSERT_TRUE(waitUntilStill(window()));
  EXPECT_FALSE(defaults().boolForKey("hasPassword"));
  EXPECT_FALSE(drawnOn(window(), *row(0)->switchButton, "pin-switched-off"));
}

using mainscreen::MainScreen;

TEST_F(MainScreen, ALockWhoseVerifierIsGoneOrDamagedCountsAsNoLockAndANewPinCanBeSet) {
  struct Case {
    const char* what;
    const char* damage;
  } cases[] = {
      {"verifier row removed", "DELETE FROM defaults WHERE key = 'passWord';"},
      {"verifier garbled", "UPDATE defaults SET value = x'00ff7e24' WHERE key = 'passWord';"},
      {"verifier cut short", "UPDATE defaults SET value = substr(value, 1, 20) WHERE key = 'passWord';"},
      {"verifier stored as another kind", "UPDATE defaults SET type = 'data' WHERE key = 'passWord';"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_TRUE(defaults().setString("passWord", *data::SecretVerifier::make("1234")));
    ASSERT_TRUE(defaults().setBool("hasPassword", true));
    executeSql(defaultsFile(), c.damage);

    testing::internal::CaptureStderr();
    openMainScreen();
    const auto printed = testing::internal::GetCapturedStderr();
    // No unlock sheet: the main screen is what shows, and the flag is gone.
    EXPECT_EQ(main->presentedViewController(), nullptr);
    EXPECT_EQ(window->topViewController(), main);
    EXPECT_TRUE(main->addButton->isShownOnScreen());
    EXPECT_EQ(occurrences(printed, "\n"), 1u) << printed;
    EXPECT_NE(printed.find("stored PIN is missing or unreadable"), std::string::npos) << printed;
    EXPECT_FALSE(defaults().boolForKey("hasPassword"));

    // Settings shows no lock, and a new PIN can be set from there.
    ASSERT_TRUE(main->settingsButton->tap());
    auto settings = waitForTop<SettingsViewController>(*window);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(spinUntil([&] { return settings->collectionView->cellForItem({0, 0}) != nullptr; }));
    ASSERT_TRUE(waitUntilStill(*window));
    auto cell = std::dynamic_pointer_cast<SettingsCollectionViewCell>(settings->collectionView->cellForItem({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(drawnOn(*window, *cell->switchButton, "pin-damaged-settings"));
    ASSERT_TRUE(cell->switchButton->toggle());
    std::shared_ptr<PinViewController> pin;
    ASSERT_TRUE(spinUntil([&] {
      pin = std::dynamic_pointer_cast<PinViewController>(settings->presentedViewController());
      return pin && pin->isBeingShown() && pin->passInput1->isFirstResponder();
    }));
    EXPECT_EQ(pin->state, PinViewController::State::enterNewPasswor);
    pintest::typeWhereFocused(pin, "2468");
    pintest::typeWhereFocused(pin, "2468");
    ASSERT_TRUE(spinUntil([&] { return settings->presentedViewController() == nullptr; }));
    ASSERT_TRUE(waitUntilStill(*window));
    EXPECT_TRUE(defaults().boolForKey("hasPassword"));
    const auto stored = defaults().stringForKey("passWord");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(data::SecretVerifier::verify(*stored, "2468"));
    cell = std::dynamic_pointer_cast<SettingsCollectionViewCell>(settings->collectionView->cellForItem({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(drawnOn(*window, *cell->switchButton, "pin-damaged-new-pin"));
  }
}

}  // namespace
