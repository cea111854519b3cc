/*
 * Drives the PIN sheet through a real shown window. The fixture clears the stored lock, presents a
 * PinViewController in a chosen PinState over a blank screen controller, and waits until box 1 has
 * the focus. Keys then go to whichever of the four boxes has the focus, as on a number pad. The
 * tests set, confirm, unlock, reset and close the sheet, and check state, box colours, the error
 * label, snapshots and what ends up in the user defaults. The stored value is checked as a
 * verifier, never as the plain digits.
 */
#include "modules/pin/PinViewController.hpp"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/data/Paths.hpp"
#include "platform/data/SecretVerifier.hpp"
#include "platform/data/UserDefaults.hpp"
#include "platform/ui/Window.hpp"
#include "resources/Assets.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Each test starts with no lock: both keys are removed before the screen and window are built, and
// tests that need a lock write them afterwards.
class PinSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    defaults().removeObject("hasPassword");
    defaults().removeObject("passWord");
    screen = std::make_shared<ui::ViewController>();
    window = makeShownWindow(screen);
  }
  void TearDown() override {
    window.reset();
    screen.reset();
  }
  static data::UserDefaults& defaults() { return UserDefaultsManager::shared().userDefaults; }

  // state and updateUI are set before presenting, so the sheet appears in that state. The
  // spinUntil result is not asserted, so a sheet that never takes the focus within 3s shows up as
  // failures in later checks.
  std::shared_ptr<PinViewController> present(PinState state, std::function<void()> updateUI = {}) {
    auto pin = std::make_shared<PinViewController>();
    pin->state = state;
    pin->updateUI = std::move(updateUI);
    screen->present(pin, true);
    spinUntil([&] { return pin->isBeingShown() && pin->passInput1->isFirstResponder(); }, 3s);
    EXPECT_TRUE(waitUntilStill(*window));
    return pin;
  }

  // Types one character where the focus is, as a person on the number pad.
  static void press(const std::shared_ptr<PinViewController>& pin, const std::string& key) {
    // Only the first focused box gets the key: "\b" becomes a backspace and anything else is
    // typed. With no focused box a failure is recorded, but the test goes on.
    for (const auto& field : {pin->passInput1, pin->passInput2, pin->passInput3, pin->passInput4}) {
      if (field->isFirstResponder()) {
        key == "\b" ? field->pressBackspace() : field->typeText(key);
        return;
      }
    }
    ADD_FAILURE() << "no box has the focus";
  }
  // Each character is pressed on its own, so a "\b" inside keys acts as a backspace.
  static void enter(const std::shared_ptr<PinViewController>& pin, const std::string& keys) {
    for (char c : keys) press(pin, std::string(1, c));
  }
  static std::vector<std::string> texts(const std::shared_ptr<PinViewController>& pin) {
    return {pin->passInput1->text(), pin->passInput2->text(), pin->passInput3->text(), pin->passInput4->text()};
  }
  // True only when all four background views have exactly this colour. One box of another colour
  // makes it false.
  static bool boxesAre(const std::shared_ptr<PinViewController>& pin, const ui::Color& colour) {
    for (const auto& box : {pin->viewInput1, pin->viewInput2, pin->viewInput3, pin->viewInput4})
      if (box->backgroundColor() != colour) return false;
    return true;
  }
  // Closed means both that the screen presents nothing and that the sheet no longer reports being
  // shown, within 3s.
  bool gone(const std::shared_ptr<PinViewController>& pin) {
    return spinUntil([&] { return screen->presentedViewController() == nullptr && !pin->isBeingShown(); }, 3s);
  }

  std::shared_ptr<ui::ViewController> screen;
  std::unique_ptr<ui::Window> window;
};

TEST_F(PinSheet, NewPinWrongConfirmationBackspaceThenRight) {
  bool updated = false;
  auto pin = present(PinState::enterNewPasswor, [&] { updated = true; });
  EXPECT_TRUE(findLabel(pin->view(), "Set Password"));
  EXPECT_TRUE(pin->closeButton->isEnabled());
  EXPECT_TRUE(pin->passInput1->isSecureTextEntry());
  EXPECT_EQ(pin->passInput1->keyboardType(), ui::KeyboardType::NumberPad);
  snapshot(*window, "pin_set");

  // Four digits in the new-PIN state move to conformPassword, empty the boxes and put the focus
  // back on box 1.
  enter(pin, "1234");
  EXPECT_EQ(pin->state, PinState::conformPassword);
  EXPECT_TRUE(findLabel(pin->view(), "Confirm Password"));
  EXPECT_EQ(texts(pin), (std::vector<std::string>{"", "", "", ""}));
  EXPECT_TRUE(pin->passInput1->isFirstResponder());
  snapshot(*window, "pin_confirm");

  // 1235 against the first entry 1234 turns every box red and shows the error. The state stays,
  // and passWord() still holds the first entry.
  enter(pin, "1235");
  EXPECT_TRUE(boxesAre(pin, Assets::RedLabel().color()));
  EXPECT_FALSE(pin->errorLabel->isHidden());
  EXPECT_EQ(pin->errorLabel->text(), "Incorrect Password");
  EXPECT_EQ(pin->state, PinState::conformPassword);
  EXPECT_EQ(pin->passWord(), "1234");
  snapshot(*window, "pin_confirm_mismatch");

  // After the mismatch the focus stays on the full box 4, so "9" is refused rather than moving on.
  press(pin, "9");  // box 4 is full: refused
  EXPECT_EQ(pin->passInput4->text(), "5");
  press(pin, "\b");  // empties box 4 itself, clears the error
  EXPECT_EQ(pin->passInput4->text(), "");
  EXPECT_TRUE(pin->passInput4->isFirstResponder());
  EXPECT_TRUE(pin->errorLabel->isHidden());
  EXPECT_TRUE(boxesAre(pin, Assets::TextField().color()));
  EXPECT_FALSE(defaults().boolForKey("hasPassword"));

  // Box 4 now completes 1234, which matches: the boxes turn green and the sheet closes by itself.
  press(pin, "4");
  EXPECT_TRUE(boxesAre(pin, Assets::GreenLabel().color()));
  ASSERT_TRUE(gone(pin));
  EXPECT_FALSE(updated) << "only the close button runs updateUI";
  EXPECT_TRUE(defaults().boolForKey("hasPassword"));
  auto stored = defaults().stringForKey("passWord");
  ASSERT_TRUE(stored);
  // The stored string must differ from the digits and still verify against them.
  EXPECT_NE(*stored, "1234");
  EXPECT_TRUE(data::SecretVerifier::verify(*stored, "1234"));

  // No plain PIN anywhere on disk: every file of the data folder, with the
  // verifier itself taken out, is searched for the four digits.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data::Paths::dataDirectory())) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Every copy of the verifier is cut out before the search, so digits that happen to occur
    // inside the verifier string do not count as a plain PIN.
    for (auto at = bytes.find(*stored); at != std::string::npos; at = bytes.find(*stored)) bytes.erase(at, stored->size());
    EXPECT_EQ(bytes.find("1234"), std::string::npos) << entry.path();
  }
}

// The unlock state disables the close button, makes the sheet modal and ignores Escape. It closes
// only on the stored PIN.
TEST_F(PinSheet, UnlockCannotBeClosedAndTakesOnlyTheStoredPin) {
  const auto verifier = data::SecretVerifier::make("2468");
  defaults().setString("passWord", *verifier);
  defaults().setBool("hasPassword", true);
  auto pin = present(PinState::hasPassword);
  EXPECT_TRUE(findLabel(pin->view(), "Enter Password"));
  EXPECT_FALSE(pin->closeButton->isEnabled());
  EXPECT_FALSE(pin->closeButton->tap());
  EXPECT_TRUE(pin->isModalInPresentation);
  window->sendKey(ui::Window::Key::Escape);
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_TRUE(pin->isBeingShown()) << "Escape never closes the unlock sheet";
  snapshot(*window, "pin_enter");

  // A wrong last digit turns the boxes red and shows the error, but the sheet stays open.
  enter(pin, "2469");
  EXPECT_TRUE(boxesAre(pin, Assets::RedLabel().color()));
  EXPECT_FALSE(pin->errorLabel->isHidden());
  EXPECT_TRUE(pin->isBeingShown());
  snapshot(*window, "pin_enter_wrong");

  // The backspace empties box 4, where the focus stayed. Then "8" completes 2468.
  press(pin, "\b");
  press(pin, "8");
  ASSERT_TRUE(gone(pin));
  EXPECT_EQ(defaults().stringForKey("passWord"), verifier) << "unlocking writes nothing";
  EXPECT_TRUE(defaults().boolForKey("hasPassword"));
}

// How far the close button's pixels stand out from the panel behind it.
double closeButtonInk(ui::Window& window, const std::shared_ptr<PinViewController>& pin, const std::string& name) {
  auto shot = snapshot(window, name);
  auto origin = pin->closeButton->originIn(*window.rootViewController()->view());
  if (shot.empty() || !origin) return -1;
  const ui::Color panel = Assets::PinBackgraund().color();
  double ink = 0;
  const auto size = pin->closeButton->size();
  for (int dy = 0; dy < static_cast<int>(size.height); ++dy) {
    for (int dx = 0; dx < static_cast<int>(size.width); ++dx) {
      const auto p = pixelAt(shot, static_cast<int>(origin->first) + dx, static_cast<int>(origin->second) + dy);
      ink += std::abs(p.r - panel.red * 255) + std::abs(p.g - panel.green * 255) + std::abs(p.b - panel.blue * 255);
    }
  }
  return ink;
}

// The enabled button is measured on a closable sheet, then the disabled one on the unlock sheet.
// With an enabled ink of 1000, the disabled ink must lie above 0 and below 700.
TEST_F(PinSheet, TheUnlockSheetsCloseButtonIsDrawnFaded) {
  auto open = present(PinState::confirmToReset);
  ASSERT_TRUE(open->closeButton->isEnabled());
  const double enabled = closeButtonInk(*window, open, "pin_close_enabled");
  ASSERT_TRUE(open->closeButton->tap());
  ASSERT_TRUE(gone(open));

  defaults().setString("passWord", *data::SecretVerifier::make("2468"));
  defaults().setBool("hasPassword", true);
  auto locked = present(PinState::hasPassword);
  ASSERT_FALSE(locked->closeButton->isEnabled());
  const double disabled = closeButtonInk(*window, locked, "pin_close_disabled");
  ASSERT_GT(enabled, 0);
  EXPECT_GT(disabled, 0) << "still drawn";
  EXPECT_LT(disabled, 0.7 * enabled) << "drawn like an enabled button";
}

// A plain string under "passWord" is not a verifier, so typing the same digits must leave the
// error shown and the sheet open.
TEST_F(PinSheet, AStoredPlainPinNeverUnlocks) {
  defaults().setString("passWord", "1357");
  defaults().setBool("hasPassword", true);
  auto pin = present(PinState::hasPassword);
  enter(pin, "1357");
  EXPECT_FALSE(pin->errorLabel->isHidden());
  EXPECT_TRUE(pin->isBeingShown());
}

// A matching entry in the reset state clears "hasPassword" but leaves the verifier in place.
TEST_F(PinSheet, SwitchingOffKeepsTheVerifier) {
  const auto verifier = data::SecretVerifier::make("1111");
  defaults().setString("passWord", *verifier);
  defaults().setBool("hasPassword", true);
  auto pin = present(PinState::confirmToReset);
  EXPECT_TRUE(findLabel(pin->view(), "Confirm Password"));
  EXPECT_TRUE(pin->closeButton->isEnabled());
  snapshot(*window, "pin_reset");
  enter(pin, "1111");
  ASSERT_TRUE(gone(pin));
  EXPECT_FALSE(defaults().boolForKey("hasPassword"));
  EXPECT_EQ(defaults().stringForKey("passWord"), verifier);
}

// The first four digits move to confirmation and two more are typed. Closing then runs updateUI
// exactly once and leaves both keys unset.
TEST_F(PinSheet, CloseRunsUpdateUIAndStoresNothing) {
  int updates = 0;
  auto pin = present(PinState::enterNewPasswor, [&] { ++updates; });
  enter(pin, "1234");
  enter(pin, "12");
  ASSERT_TRUE(pin->closeButton->tap());
  ASSERT_TRUE(gone(pin));
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(defaults().boolForKey("hasPassword"));
  EXPECT_FALSE(defaults().stringForKey("passWord"));
}

// Backspace in an empty box 1, or in a box 1 that holds a character, changes nothing. Elsewhere it
// moves back one box and empties both boxes.
TEST_F(PinSheet, BackspaceStepsBackAndEmptiesTheEarlierBox) {
  auto pin = present(PinState::enterNewPasswor);
  press(pin, "\b");  // box 1, empty: stays
  EXPECT_TRUE(pin->passInput1->isFirstResponder());
  enter(pin, "1");
  // Typing "1" moved the focus to box 2, so box 1 is focused again by hand.
  pin->passInput1->becomeFirstResponder();
  press(pin, "\b");  // box 1 holding a character: it stays
  EXPECT_EQ(pin->passInput1->text(), "1");
  EXPECT_TRUE(pin->passInput1->isFirstResponder());

  pin->passInput2->becomeFirstResponder();
  enter(pin, "2");  // moves on to box 3
  ASSERT_TRUE(pin->passInput3->isFirstResponder());
  press(pin, "\b");  // empty box 3: focus box 2, boxes 3 and 2 emptied
  EXPECT_TRUE(pin->passInput2->isFirstResponder());
  EXPECT_EQ(texts(pin), (std::vector<std::string>{"1", "", "", ""}));
  press(pin, "\b");  // box 2: focus box 1, boxes 2 and 1 emptied
  EXPECT_TRUE(pin->passInput1->isFirstResponder());
  EXPECT_EQ(texts(pin), (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(PinSheet, PasteOfTwoRefusedAndAOneCharacterCodeFromBoxFour) {
  const auto verifier = data::SecretVerifier::make("1234");
  defaults().setString("passWord", *verifier);
  defaults().setBool("hasPassword", true);
  auto pin = present(PinState::hasPassword);
  pin->passInput1->paste("12");
  // A paste lands on a later turn of the main loop, so the test waits before checking that "12"
  // was refused.
  spinFor(300ms);
  EXPECT_EQ(pin->passInput1->text(), "");
  EXPECT_TRUE(pin->passInput1->isFirstResponder());

  // Tapping box 4 first and typing completes a one-character entry.
  pin->passInput4->becomeFirstResponder();
  // A single digit in box 4 is treated as a complete entry. "4" does not verify against 1234, so
  // the error shows.
  press(pin, "4");
  EXPECT_FALSE(pin->errorLabel->isHidden());
  EXPECT_EQ(pin->passWord(), "4");
}

// The widest run of dark pixels along the middle rows of a box: a dotted
// character is several points wide, the caret one or two.
int widestInk(ui::Window& window, const ui::View& box, const std::string& name) {
  // Returns -1 without a snapshot. Otherwise it scans 13 rows around the box centre, 2 pixels in
  // from each side.
  const auto png = snapshot(window, name);
  if (png.empty()) return -1;
  const auto drawn = drawnBox(box, *window.rootViewController()->view());
  auto texture = Gdk::Texture::create_from_filename(png.string());
  const int width = texture->get_width();
  std::vector<guchar> data(static_cast<std::size_t>(width) * texture->get_height() * 4);
  // The three colour channels are summed, so their order in the downloaded bytes does not matter.
  texture->download(data.data(), static_cast<std::size_t>(width) * 4);
  int widest = 0;
  for (int y = static_cast<int>(drawn.centreY()) - 6; y <= static_cast<int>(drawn.centreY()) + 6; ++y) {
    int run = 0;
    for (int x = static_cast<int>(drawn.x) + 2; x < static_cast<int>(drawn.right()) - 2; ++x) {
      const guchar* p = &data[(static_cast<std::size_t>(y) * width + x) * 4];
      // A pixel counts as dark when R+G+B is below 330. Any lighter pixel resets the run to 0.
      run = p[0] + p[1] + p[2] < 3 * 110 ? run + 1 : 0;
      widest = std::max(widest, run);
    }
  }
  return widest;
}

TEST_F(PinSheet, TheBoxesTakeDigitsOnly) {
  auto pin = present(PinState::enterNewPasswor);
  // Letters, signs, a space and digits of another script, typed and pasted.
  for (const std::string key : {"a", "Z", "-", " ", "+", "\u0663", "\u00bd"}) {
    SCOPED_TRACE(key);
    pin->passInput1->typeText(key);
    EXPECT_EQ(pin->passInput1->text(), "");
    EXPECT_TRUE(pin->passInput1->isFirstResponder()) << "the focus stays in box 1";
  }
  pin->passInput1->paste("x");
  spinFor(300ms);
  EXPECT_EQ(pin->passInput1->text(), "");
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_LT(widestInk(*window, *pin->viewInput1, "pin_letters_refused"), 5) << "no dot drawn in box 1";

  for (const std::string digit : {"0", "9"}) {
    SCOPED_TRACE(digit);
    // The first digit moves the focus to box 2, so the second digit goes into whichever of box 1
    // or box 2 is focused.
    auto& field = pin->passInput1->isFirstResponder() ? pin->passInput1 : pin->passInput2;
    field->typeText(digit);
    EXPECT_EQ(field->text(), digit);
  }
  // Two accepted digits leave the focus on box 3.
  EXPECT_TRUE(pin->passInput3->isFirstResponder());
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_GE(widestInk(*window, *pin->viewInput1, "pin_digit_taken"), 5) << "a dot drawn in box 1";
}

}  // namespace
