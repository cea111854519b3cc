// A first run walked as a person would: splash, one of the two onboardings,
// the guide, continue, the main screen asked to set a PIN.
#include <gtest/gtest.h>

#include "custom_elements/BackView.hpp"
#include "custom_elements/BlueButton.hpp"
#include "custom_elements/GuideStepView.hpp"
#include "modules/guide/GuideViewController.hpp"
#include "modules/main/MainViewController.hpp"
#include "modules/welcome/FirstWelcomeViewController.hpp"
#include "modules/welcome/SecondWelcomeViewController.hpp"
#include "modules/welcome/controller2/WelcomeTourViewController.hpp"
#include "modules/welcome/controller2/views/WelcomeTourCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/services/core/SystemTexts.hpp"
#include "ui/modules/welcome/OnboardingFixture.hpp"

using namespace testsupport;
using namespace onboarding;
using namespace std::chrono_literals;

namespace {

// The guide's continue ends onboarding: the main screen on top in its
// set-a-new-PIN mode, and the key stored.
void finishWithTheGuide(Launch& launch, const std::string& snapshotName) {
  // Both onboarding paths end here, so the guide must be the top controller before anything else
  // is checked; a null result stops the helper at once.
  auto guide = waitForTop<GuideViewController>(launch.window());
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->hasContinueButton);
  // Having no superview means the back view was never added, rather than merely hidden.
  EXPECT_EQ(guide->backView->superview(), nullptr) << "no back control in onboarding";
  EXPECT_TRUE(launch.nav()->isNavigationBarHidden());
  // The snapshot is taken only once the continue button is on screen, so the picture shows the
  // finished layout.
  ASSERT_TRUE(spinUntil([&] { return guide->continueButton->isShownOnScreen(); }));
  EXPECT_FALSE(snapshot(launch.window(), snapshotName).empty());
  // The stored flag must still be false before continue, so the assertion at the end proves that
  // this one press sets it.
  EXPECT_FALSE(launch.defaults().boolForKey("isOndord"));

  ASSERT_TRUE(tapButton(guide->view(), "Continue"));
  auto main = waitForPushed<MainViewController>(*launch.nav());
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->needCreatePassword);
  EXPECT_TRUE(launch.defaults().boolForKey("isOndord"));
  // Nothing is taken off the stack on the way.
  const auto& stack = launch.nav()->viewControllers();
  // At least three entries are needed, the splash, the guide and the main screen, because the
  // checks below index the front and the second-to-last entries.
  ASSERT_GE(stack.size(), 3u);
  EXPECT_EQ(stack.front(), launch.splash());
  EXPECT_EQ(stack[stack.size() - 2], guide);
}

// Walks the tour path: the JSON handed to Launch sets newOnboardingEnabled, and each of the three
// pages is checked while it rests in view before its continue press.
TEST(OnboardingFlow, FlagOnLeadsThroughTheTourPageByPageToTheGuide) {
  Launch launch(R"({"newOnboardingEnabled": true})");
  launch.start();
  auto tour = waitForTop<WelcomeTourViewController>(launch.window());
  ASSERT_NE(tour, nullptr) << "the server's flag should pick the tour";
  // The loop below walks exactly three pages, so a different item count must stop the test before
  // any page is indexed.
  ASSERT_EQ(tour->items.size(), 3u);
  auto& strip = *tour->containerView;
  // restsOn is expected to confirm that the strip has settled on the given page index, starting at
  // the first.
  ASSERT_TRUE(restsOn(strip, 0));
  EXPECT_FALSE(drawnMirrored(*tour->containerView, *tour->view()));

  const std::string titles[] = {"Multiple Accounts in One App", "Secure Information Protection",
                                "All Your Services Side by Side"};
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    // dynamic_pointer_cast yields null if the strip's page is not a WelcomeTourCell, which the
    // next assertion catches before any member is read.
    auto cell = std::dynamic_pointer_cast<WelcomeTourCell>(strip.pages()[page]);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel->text(), titles[page]);
    // The page fills the window and its texts read left to right.
    EXPECT_DOUBLE_EQ(xIn(*cell->contentView, 0, *tour->view()), 0);
    EXPECT_EQ(cell->titleLabel->textAlignment(), ui::TextAlignment::Left);
    EXPECT_FALSE(drawnMirrored(*cell->titleLabel, *tour->view()));
    if (page < 2) {
      // The next page waits to the right.
      auto next = strip.pages()[page + 1];
      // Here, left to right, the following page's origin lies 390 to the right of the visible
      // page's origin at 0.
      EXPECT_DOUBLE_EQ(xIn(*next, 0, *tour->view()), 390);
    }
    EXPECT_FALSE(snapshot(launch.window(), "onboarding-tour-" + std::to_string(page + 1) + "-en").empty());
    // Each press moves the strip on by one page; the third press leaves the tour, so only the
    // first two are followed by a restsOn check.
    ASSERT_TRUE(tour->continueButton->tap());
    if (page < 2) {
      ASSERT_TRUE(restsOn(strip, page + 1));
    }
  }
  // The last press hands over without moving the strip.
  EXPECT_EQ(strip.visiblePageIndices(), std::vector<int>{2});
  finishWithTheGuide(launch, "onboarding-guide-after-tour-en");
}

TEST(OnboardingFlow, FlagOffLeadsThroughBothWelcomeScreensToTheGuide) {
  Launch launch(R"({"newOnboardingEnabled": false})");
  launch.start();
  auto first = waitForTop<FirstWelcomeViewController>(launch.window());
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(spinUntil([&] { return first->continueButton->isShownOnScreen(); }));
  EXPECT_EQ(first->titleLabel->text(), "Multiple Accounts in One App");
  EXPECT_EQ(first->descrioptionLabel->text(), "Easily switch between your social media accounts");
  // The navigation bar is still visible on the first welcome page and is first hidden on the
  // second one.
  EXPECT_FALSE(launch.nav()->isNavigationBarHidden()) << "the first page leaves the bar alone";
  EXPECT_FALSE(snapshot(launch.window(), "onboarding-welcome-1-en").empty());

  ASSERT_TRUE(tapButton(first->view(), "Continue"));
  auto second = waitForTop<SecondWelcomeViewController>(launch.window());
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(launch.nav()->isNavigationBarHidden());
  ASSERT_TRUE(spinUntil([&] { return second->continueButton->isShownOnScreen(); }));
  EXPECT_EQ(second->titleLabel->text(), "Secure Information Protection");
  EXPECT_EQ(second->descrioptionLabel->text(), "Enter your password to sign in to the app for privacy");
  EXPECT_FALSE(snapshot(launch.window(), "onboarding-welcome-2-en").empty());

  ASSERT_TRUE(tapButton(second->view(), "Continue"));
  finishWithTheGuide(launch, "onboarding-guide-after-welcome-en");
}

// Below the first page lies only the splash screen, which routes once: a way
// back there would strand the user on the logo.
TEST(OnboardingFlow, FlagOffTheFirstPageOffersNoWayBack) {
  Launch launch(R"({"newOnboardingEnabled": false})");
  launch.start();
  auto first = waitForTop<FirstWelcomeViewController>(launch.window());
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(spinUntil([&] { return first->continueButton->isShownOnScreen(); }));
  ASSERT_TRUE(waitUntilStill(launch.window()));
  // The back title is taken from the platform's system texts, so the search below matches whatever
  // language the run uses.
  const std::string back = services::systemText(services::SystemText::back);
  EXPECT_EQ(findButton(launch.nav()->view(), back), nullptr) << "a back control is drawn over the first page";
  // tapBackButton returns false when there is no back control to press, and the stack stays as it
  // was.
  EXPECT_FALSE(launch.nav()->tapBackButton());
  EXPECT_EQ(launch.window().topViewController(), first);
  // The two entries are the splash screen and the first welcome page.
  EXPECT_EQ(launch.nav()->viewControllers().size(), 2u);
  EXPECT_FALSE(snapshot(launch.window(), "onboarding-welcome-1-no-back-en").empty());

  // The one way on is forward.
  ASSERT_TRUE(tapButton(first->view(), "Continue"));
  EXPECT_NE(waitForTop<SecondWelcomeViewController>(launch.window()), nullptr);
}

TEST(OnboardingFlow, NoFlagSentMeansTheWelcomeScreens) {
  // The config carries another key but no newOnboardingEnabled, and the expected result is the
  // same as when the flag is false.
  Launch launch(R"({"showRareUsAlert": true})");
  launch.start();
  EXPECT_NE(waitForTop<FirstWelcomeViewController>(launch.window()), nullptr);
}

TEST(OnboardingFlow, EachContinueMakesANewNextScreen) {
  Launch launch(R"({"newOnboardingEnabled": false})");
  launch.start();
  auto first = waitForTop<FirstWelcomeViewController>(launch.window());
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(tapButton(first->view(), "Continue"));
  auto second = waitForTop<SecondWelcomeViewController>(launch.window());
  ASSERT_NE(second, nullptr);
  // Popping without animation brings the first page back to the top, so its continue can run a
  // second time.
  launch.nav()->popViewController(false);
  ASSERT_TRUE(spinUntil([&] { return launch.window().topViewController() == first; }));
  // Calling the handler directly, rather than tapping, still pushes a second welcome screen.
  first->pressContinueButton();
  auto again = waitForTop<SecondWelcomeViewController>(launch.window());
  ASSERT_NE(again, nullptr);
  // A different pointer shows that a new screen is built on each press and the popped one is not
  // reused.
  EXPECT_NE(again, second);
}

}  // namespace
