// Onboarding in Arabic, laid out right to left: the tour advances from the
// right with texts and pictures the right way round; the guide's back
// chevron turns.
#include <gtest/gtest.h>

#include <cstdlib>

#include "custom_elements/BackView.hpp"
#include "custom_elements/BlueButton.hpp"
#include "modules/guide/GuideViewController.hpp"
#include "modules/welcome/FirstWelcomeViewController.hpp"
#include "modules/welcome/SecondWelcomeViewController.hpp"
#include "modules/welcome/controller2/WelcomeTourViewController.hpp"
#include "modules/welcome/controller2/views/WelcomeTourCell.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "ui/modules/welcome/OnboardingFixture.hpp"

using namespace testsupport;
using namespace onboarding;

namespace {

// The texts are read once per run, so the language is set before any test.
const bool kArabic = [] {
  // LC_ALL and LC_MESSAGES override LANG when the locale is resolved, so both are cleared to let
  // the Arabic LANG take effect.
  setenv("LANG", "ar_EG.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  return true;
}();

class RightToLeft : public ::testing::Test {
 protected:
  // Right-to-left is a process-wide setting, so it is turned on for each test and turned off
  // afterwards, which keeps it from reaching other tests in the same binary.
  void SetUp() override { ui::Application::setRightToLeft(true); }
  void TearDown() override { ui::Application::setRightToLeft(false); }
};

TEST_F(RightToLeft, TourAdvancesFromTheRightWithUnmirroredPages) {
  // Reading kArabic ties this test to the locale set-up above.
  ASSERT_TRUE(kArabic);
  Launch launch(R"({"newOnboardingEnabled": true})");
  launch.start();
  auto tour = waitForTop<WelcomeTourViewController>(launch.window());
  ASSERT_NE(tour, nullptr);
  auto& strip = *tour->containerView;
  ASSERT_TRUE(restsOn(strip, 0));
  // The button's title is compared against the Arabic text for continue.
  EXPECT_EQ(tour->continueButton->title(), "متابعة");
  const auto& root = *tour->view();

  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    auto cell = std::dynamic_pointer_cast<WelcomeTourCell>(strip.pages()[page]);
    ASSERT_NE(cell, nullptr);
    // Titles are compared against the tour's own items, not literals, so the test follows whatever
    // Arabic texts the items carry.
    EXPECT_EQ(cell->titleLabel->text(), tour->items[page].title);
    // The page in view fills the window, drawn the right way round.
    EXPECT_DOUBLE_EQ(xIn(*cell->contentView, 0, root), 0);
    EXPECT_FALSE(drawnMirrored(*cell->contentView, root));
    EXPECT_FALSE(drawnMirrored(*cell->titleLabel, root));
    EXPECT_FALSE(drawnMirrored(*cell->imageView, root));
    // Both labels on the page are aligned to the right.
    EXPECT_EQ(cell->titleLabel->textAlignment(), ui::TextAlignment::Right);
    EXPECT_EQ(cell->infoLabel->textAlignment(), ui::TextAlignment::Right);
    if (page < 2) {
      // The next page waits on the left.
      auto next = std::dynamic_pointer_cast<WelcomeTourCell>(strip.pages()[page + 1]);
      // With pages running right to left, the following page's content sits 390 to the left of the
      // visible page's origin.
      EXPECT_DOUBLE_EQ(xIn(*next->contentView, 0, root), -390);
    }
    EXPECT_FALSE(snapshot(launch.window(), "onboarding-tour-" + std::to_string(page + 1) + "-ar").empty());
    ASSERT_TRUE(tour->continueButton->tap());
    if (page < 2) {
      ASSERT_TRUE(restsOn(strip, page + 1));
    }
  }
  // After the third press the guide is on top, with no restsOn check for a fourth page.
  auto guide = waitForTop<GuideViewController>(launch.window());
  ASSERT_NE(guide, nullptr);
  EXPECT_FALSE(snapshot(launch.window(), "guide-onboarding-ar").empty());
}

TEST_F(RightToLeft, WelcomeScreensInArabic) {
  Launch launch(R"({"newOnboardingEnabled": false})");
  launch.start();
  auto first = waitForTop<FirstWelcomeViewController>(launch.window());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->titleLabel->text(), "حسابات متعددة في تطبيق واحد");
  EXPECT_FALSE(snapshot(launch.window(), "onboarding-welcome-1-ar").empty());
  ASSERT_TRUE(first->continueButton->tap());
  auto second = waitForTop<SecondWelcomeViewController>(launch.window());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->titleLabel->text(), "حماية آمنة للمعلومات");
  EXPECT_FALSE(snapshot(launch.window(), "onboarding-welcome-2-ar").empty());
}

TEST_F(RightToLeft, GuideFromSettingsTurnsTheBackChevron) {
  auto below = std::make_shared<ui::ViewController>();
  auto nav = ui::NavigationController::create(below);
  auto window = makeShownWindow(nav);
  auto guide = std::make_shared<GuideViewController>();
  // With no continue button the guide is the kind reached from settings, which is where a back
  // control is expected.
  guide->hasContinueButton = false;
  nav->pushViewController(guide, true);
  // A width above zero means layout has run, so the chevron and its frame can be read.
  ASSERT_TRUE(spinUntil([&] { return guide->backView->isShownOnScreen() && guide->backView->width() > 0; }));
  ASSERT_TRUE(waitUntilStill(*window));
  // In right-to-left the back chevron points right.
  EXPECT_EQ(guide->backView->backImage->image()->name(), "chevron.right");
  EXPECT_EQ(guide->backView->backLabel->text(), "الإعدادات");
  // Leading is the right-hand side here.
  const auto back = frameIn(*guide->backView, *guide->view());
  // The back view's right edge sits 25 in from the guide view's right side, taken here as 390.
  EXPECT_DOUBLE_EQ(back.right(), 390 - 25);
  EXPECT_FALSE(snapshot(*window, "guide-settings-ar").empty());
  // Tapping the back view has to pop the guide and bring the first controller back to the top.
  ASSERT_TRUE(guide->backView->performTap());
  EXPECT_TRUE(spinUntil([&] { return window->topViewController() == below; }));
}

}  // namespace
