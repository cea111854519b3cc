// What the main screen asks of the user by itself: the rating question after
// saves (and the rating sheet behind its "Yes"), and the PIN sheet at load.
#include "modules/pin/PinViewController.hpp"
#include "platform/data/SecretVerifier.hpp"
#include "platform/services/ReviewSheetViewController.hpp"
#include "platform/ui/AlertController.hpp"
#include "ui/modules/main/MainScreenFixture.hpp"

using namespace testsupport;
using namespace mainscreen;

namespace {

// Adds helpers for the alerts the main screen presents on its own: waiting for one, saving and
// then waiting past the delay, and answering.
class MainPrompts : public MainScreen {
 protected:
  // The alert the main screen presents within `timeout`, if any.
  std::shared_ptr<ui::AlertController> alertWithin(std::chrono::milliseconds timeout) {
    std::shared_ptr<ui::AlertController> alert;
    // The lambda reassigns alert on each poll. If the wait ends while an alert is presented but
    // not yet shown, the last one seen is still returned.
    spinUntil([&] { return (alert = std::dynamic_pointer_cast<ui::AlertController>(main->presentedViewController())) &&
                           alert->isBeingShown(); },
              timeout);
    return alert;
  }

  // Adds an entry through the catalogue, then waits past the rating delay.
  std::shared_ptr<ui::AlertController> saveAndWait(const std::string& service, const std::string& title) {
    addThroughCatalogue(service, title);
    // Not at once: the question comes half a second after the save.
    EXPECT_EQ(std::dynamic_pointer_cast<ui::AlertController>(main->presentedViewController()), nullptr);
    // 1500 ms waits well past the half-second delay; null means no question came within that time.
    return alertWithin(1500ms);
  }

  void answer(const std::shared_ptr<ui::AlertController>& alert, const std::string& title) {
    // After the tap it waits until nothing is presented, so the next step starts on the bare main
    // screen.
    ASSERT_TRUE(tapButton(alert->view(), title));
    ASSERT_TRUE(spinUntil([&] { return !main->presentedViewController(); }));
  }
};

// With the remote flag on, the question comes at one entry but not at two. It comes again at three
// after "No", and after "Yes" it is not asked at six.
TEST_F(MainPrompts, RatingQuestionAtTheFirstSaveNotTheSecondAndYesEndsIt) {
  // SetUp turns the flag off, so it is turned on here before the screen loads.
  ConfigManager::shared().setShowAlert(true);
  openMainScreen();

  auto alert = saveAndWait("VK", "Work");
  ASSERT_NE(alert, nullptr) << "one entry: the question comes";
  EXPECT_EQ(alert->alertTitle(), "Do you like app?");
  EXPECT_EQ(alert->message(), "");
  // Two buttons: "No" first in default style, and "Yes" as the preferred action.
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[0]->title(), "No");
  EXPECT_EQ(alert->actions()[1]->title(), "Yes");
  EXPECT_EQ(alert->actions()[0]->style(), ui::AlertAction::Style::Default);
  EXPECT_EQ(alert->preferredAction(), alert->actions()[1]);
  EXPECT_FALSE(snapshot(*window, "main-screen-rating-question").empty());
  answer(alert, "No");
  // Because "No" stores nothing, a later qualifying save can ask again.
  EXPECT_FALSE(defaults().boolForKey("isRateUs")) << "No stores nothing";
  backToMainScreen();

  EXPECT_EQ(saveAndWait("Telegram", "News"), nullptr) << "two entries: no question";
  backToMainScreen();

  // After "No" the next qualifying count asks again.
  alert = saveAndWait("VK", "Home");
  ASSERT_NE(alert, nullptr) << "three entries: asked again";
  answer(alert, "Yes");
  // isRateUs is polled for up to two seconds rather than read at once.
  EXPECT_TRUE(spinUntil([&] { return defaults().boolForKey("isRateUs"); }, 2s));

  // "Yes" brings our own rating sheet over whatever is on top.
  auto sheet = waitForTop<services::ReviewSheetViewController>(*window, 3s);
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_EQ(sheet->rating(), 0);
  EXPECT_FALSE(sheet->submitButton->isEnabled()) << "nothing to submit before a star";
  // stars[3] is the fourth star and gives a rating of 4, which enables Submit.
  ASSERT_TRUE(sheet->stars[3]->tap());
  EXPECT_EQ(sheet->rating(), 4);
  EXPECT_TRUE(sheet->submitButton->isEnabled());
  EXPECT_FALSE(snapshot(*window, "main-screen-rating-sheet").empty());
  ASSERT_TRUE(sheet->submitButton->tap());
  // Submitting takes the sheet off the top of the window.
  ASSERT_TRUE(spinUntil([&] { return !std::dynamic_pointer_cast<services::ReviewSheetViewController>(window->topViewController()); }));

  backToMainScreen();
  // Three more saves bring the store from three entries to six.
  for (int i = 0; i < 3; ++i) {
    addThroughCatalogue("Reddit", "R" + std::to_string(i));
    backToMainScreen();
  }
  ASSERT_EQ(store().fetchApps().size(), 6u);
  EXPECT_EQ(alertWithin(1200ms), nullptr) << "after Yes, six entries ask nothing";
}

// SetUp leaves the remote flag off, so even the first save asks nothing.
TEST_F(MainPrompts, NoRatingQuestionWhenTheRemoteFlagIsOff) {
  openMainScreen();
  EXPECT_EQ(saveAndWait("VK", "Work"), nullptr);
}

// A rename with one entry stored also brings the question; Done is tapped without changing the
// title.
TEST_F(MainPrompts, RenameAtOneEntryAsksToo) {
  ConfigManager::shared().setShowAlert(true);
  // The page is on loopback port 9, so it never leaves the machine.
  store().add(AppModel{std::nullopt, "VK", "Work", "VK", "http://127.0.0.1:9/"});
  openMainScreen();
  auto cell = entryCell(0);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->contextMenu().open());
  ASSERT_TRUE(cell->contextMenu().choose("Rename"));
  auto sheet = waitForTitleSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->doneButton->tap());
  auto alert = alertWithin(2s);
  ASSERT_NE(alert, nullptr);
  answer(alert, "No");
}

// A stored PIN makes the main screen present a closed-off unlock sheet as it loads, over its own
// context. The sheet appears once per launch.
TEST_F(MainPrompts, UnlockSheetAtLoadWhenAPinIsSet) {
  defaults().setBool("hasPassword", true);
  // The verifier built from "1234" is stored under passWord, next to the hasPassword flag.
  defaults().setString("passWord", *data::SecretVerifier::make("1234"));
  openMainScreen();
  auto pin = std::dynamic_pointer_cast<PinViewController>(main->presentedViewController());
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->state, PinViewController::State::hasPassword);
  EXPECT_EQ(pin->modalPresentationStyle, ui::PresentationStyle::OverCurrentContext);
  ASSERT_TRUE(spinUntil([&] { return pin->isBeingShown(); }));
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_NE(findLabel(pin->view(), "Enter Password"), nullptr);
  EXPECT_FALSE(pin->closeButton->isEnabled()) << "the unlock sheet cannot be closed";
  EXPECT_TRUE(main->enterPasssword);
  EXPECT_FALSE(snapshot(*window, "main-screen-pin-unlock").empty());

  // One digit per input; the matching fourth digit dismisses the sheet.
  pin->passInput1->typeText("1");
  pin->passInput2->typeText("2");
  pin->passInput3->typeText("3");
  pin->passInput4->typeText("4");
  ASSERT_TRUE(spinUntil([&] { return !main->presentedViewController(); }));
  // Unlocking leaves the lock in place.
  EXPECT_TRUE(defaults().boolForKey("hasPassword"));

  // Once per launch: coming back from the catalogue asks nothing.
  ASSERT_TRUE(main->addButton->tap());
  ASSERT_NE(waitForTop<AddAppViewController>(*window), nullptr);
  ASSERT_TRUE(waitUntilStill(*window));
  backToMainScreen();
  EXPECT_EQ(main->presentedViewController(), nullptr);
}

// Each row pairs the stored flags with the sheet expected at load, or none.
TEST_F(MainPrompts, SheetAtLoadFollowsTheFlags) {
  struct Case {
    const char* name;
    bool hasPassword, needCreatePassword;
    std::optional<PinState> sheet;
  } cases[] = {
      {"no PIN", false, false, std::nullopt},
      {"after onboarding", false, true, PinState::enterNewPasswor},
      {"PIN set and onboarding asks: one unlock sheet", true, true, PinState::hasPassword},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // TEST_F runs SetUp once, so each case tears down and sets up by hand to get an empty store,
    // cleared keys and a new window.
    TearDown();
    SetUp();
    defaults().setBool("hasPassword", c.hasPassword);
    if (c.hasPassword) defaults().setString("passWord", *data::SecretVerifier::make("1234"));
    openMainScreen(c.needCreatePassword);
    auto pin = std::dynamic_pointer_cast<PinViewController>(main->presentedViewController());
    // A sheet must be present exactly when the case expects one.
    ASSERT_EQ(pin != nullptr, c.sheet.has_value());
    if (pin) {
      EXPECT_EQ(pin->state, *c.sheet);
      // With both flags set, only the unlock sheet shows, with nothing stacked on it.
      EXPECT_EQ(pin->presentedViewController(), nullptr) << "no second sheet on the first";
    }
  }
}

}  // namespace
