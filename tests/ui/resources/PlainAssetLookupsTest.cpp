// Screens that look a colour or picture up plainly by name go on without it:
// no background colour, an empty close button. Those that read the colour
// constants still stop.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/guide/GuideViewController.hpp"
#include "modules/pin/PinViewController.hpp"
#include "resources/Assets.hpp"
#include "ui/modules/main/MainScreenFixture.hpp"
#include "ui/resources/BundleEdits.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

bool drawnAs(const Pixel& pixel, const ui::Color& colour) {
  auto near = [](int channel, double value) { return std::abs(channel - value * 255.0) <= 2.0; };
  return near(pixel.r, colour.red) && near(pixel.g, colour.green) && near(pixel.b, colour.blue);
}

// A spot of the screen that nothing covers but the screen's own background.
constexpr int kEmptyX = 3, kEmptyY = 600;

// Restores the shipped bundle after the base fixture's teardown.
class MissingBackground : public mainscreen::MainScreen {
 protected:
  void TearDown() override {
    mainscreen::MainScreen::TearDown();
    bundleedits::restore();
  }
  // Read from the shipped catalogue when the fixture is built, before any edit, so the expected
  // colour is known even in the round that hides it.
  const ui::Color background = *ui::Color::named("Background");
};

TEST_F(MissingBackground, MainScreenAndCatalogueShowNoColourAndGoOn) {
  // Runs the shipped round first, then the round without Background, rebuilding the window and
  // stack between rounds.
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "without Background" : "shipped");
    // The edit is made before the screen opens, so the screen reads the edited catalogue.
    if (missing) bundleedits::installWithoutColor("Background");
    else bundleedits::restore();

    openMainScreen();
    EXPECT_EQ(main->view()->backgroundColor().has_value(), !missing);
    auto shot = snapshot(*window, missing ? "main_without_background" : "main_with_background");
    ASSERT_FALSE(shot.empty());
    // The uncovered spot shows the background colour only when the colour exists.
    EXPECT_EQ(drawnAs(pixelAt(shot, kEmptyX, kEmptyY), background), !missing);

    // The catalogue, reached as a person does, and back again.
    ASSERT_TRUE(main->addButton->tap());
    auto catalogue = waitForTop<AddAppViewController>(*window);
    ASSERT_NE(catalogue, nullptr);
    ASSERT_TRUE(waitUntilStill(*window));
    EXPECT_EQ(catalogue->view()->backgroundColor().has_value(), !missing);
    shot = snapshot(*window, missing ? "catalogue_without_background" : "catalogue_with_background");
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(drawnAs(pixelAt(shot, kEmptyX, kEmptyY), background), !missing);
    EXPECT_GT(catalogue->collectionView()->numberOfItems(), 0) << "the catalogue still lists its services";
    backToMainScreen();
    // A fresh window and stack for the next round.
    mainscreen::MainScreen::TearDown();
    mainscreen::MainScreen::SetUp();
  }
}

class ColourConstantsDeath : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The guide reads the colour constant instead of looking the colour up by name, so a missing entry
// ends the process.
TEST_F(ColourConstantsDeath, TheGuideReadsTheConstantAndStops) {
  EXPECT_DEATH(
      {
        bundleedits::installWithoutColor("Background");
        auto guide = std::make_shared<GuideViewController>();
        guide->view();
      },
      "Unable to load color asset named Background\\.");
}

class MissingCloseButton : public ::testing::Test {
 protected:
  void SetUp() override {
    // Removes the stored hasPassword and passWord entries so values from earlier tests do not
    // carry over.
    UserDefaultsManager::shared().userDefaults.removeObject("hasPassword");
    UserDefaultsManager::shared().userDefaults.removeObject("passWord");
    screen = std::make_shared<ui::ViewController>();
    window = makeShownWindow(screen);
  }
  void TearDown() override {
    // The window is dropped before the controller it shows.
    window.reset();
    screen.reset();
    bundleedits::restore();
  }
  std::shared_ptr<ui::ViewController> screen;
  std::unique_ptr<ui::Window> window;
};

TEST_F(MissingCloseButton, ThePinSheetOpensWithAnEmptyButtonThatStillCloses) {
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "without CloseButton" : "shipped");
    if (missing) bundleedits::installWithoutFile("assets/images/CloseButton.svg");
    else bundleedits::restore();

    auto pin = std::make_shared<PinViewController>();
    // The state is set before presenting, so the sheet opens in that state.
    pin->state = PinState::enterNewPasswor;
    screen->present(pin, true);
    // Waits up to three seconds for the sheet to show with its first input focused.
    ASSERT_TRUE(spinUntil([&] { return pin->isBeingShown() && pin->passInput1->isFirstResponder(); }, 3s));
    ASSERT_TRUE(waitUntilStill(*window));
    // The button has no image exactly when its file is hidden.
    EXPECT_EQ(pin->closeButton->image() == nullptr, missing);

    // Inside the button: the panel alone when there is no picture.
    auto shot = snapshot(*window, missing ? "pin_without_close_picture" : "pin_with_close_picture");
    ASSERT_FALSE(shot.empty());
    auto origin = pin->closeButton->originIn(*window->rootViewController()->view());
    ASSERT_TRUE(origin);
    const auto size = pin->closeButton->size();
    int painted = 0;
    // Samples every second pixel in the button's frame and counts those that differ from the pin
    // panel colour; with no picture, none should differ.
    for (int dy = 0; dy < static_cast<int>(size.height); dy += 2)
      for (int dx = 0; dx < static_cast<int>(size.width); dx += 2)
        painted += !drawnAs(pixelAt(shot, static_cast<int>(origin->first) + dx, static_cast<int>(origin->second) + dy),
                            Assets::PinBackgraund().color());
    if (missing) EXPECT_EQ(painted, 0);
    else EXPECT_GT(painted, 10);

    // The button still closes the sheet, and the wait for the presented controller to clear keeps
    // the next round from starting over it.
    ASSERT_TRUE(pin->closeButton->tap());
    ASSERT_TRUE(spinUntil([&] { return screen->presentedViewController() == nullptr; }, 3s));
    ASSERT_TRUE(waitUntilStill(*window));
  }
}

}  // namespace
