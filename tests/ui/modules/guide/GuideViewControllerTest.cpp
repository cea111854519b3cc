/*
 * Tests the guide screen on its two entry paths: pushed with a continue button during onboarding,
 * or without one from settings, where a back control takes its place. Each test builds an
 * OpenGuide, which clears the stored onboarding flag, pushes the guide over a plain screen and
 * waits until the third step's picture shows and the window stops changing. Only then are frames
 * read, all relative to the guide's own view. The kHeights table runs each layout check at heights
 * on both sides of the 800-point switch, and two further tests cover step spacing and a step
 * configured with no model.
 */
#include "modules/guide/GuideViewController.hpp"

#include <gtest/gtest.h>

#include "custom_elements/BackView.hpp"
#include "custom_elements/BlueButton.hpp"
#include "custom_elements/GuideStepView.hpp"
#include "modules/main/MainViewController.hpp"
#include "platform/data/UserDefaults.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"
#include "ui/modules/welcome/OnboardingFixture.hpp"

using namespace testsupport;
using namespace onboarding;
using namespace std::chrono_literals;

namespace {

// The guide pushed over a plain screen, as settings or the last welcome page would.
struct OpenGuide {
  explicit OpenGuide(bool hasContinueButton, ui::Size size = ui::Window::kDefaultSize) {
    // Clearing the flag first means each fixture starts unset, even after an onboarding test
    // stored it, so the settings test's final check shows that the back tap wrote nothing.
    data::UserDefaults::standard().removeObject("isOndord");
    nav = ui::NavigationController::create(below);
    window = makeShownWindow(nav, size);
    // Set before the push, so the value is in place before the guide's view appears on screen.
    guide->hasContinueButton = hasContinueButton;
    nav->pushViewController(guide, true);
    // Both conditions matter: the last step's picture being shown and a non-zero height mean the
    // push has got far enough that frames are not read from a half-built screen.
    spinUntil([&] { return guide->stepView3->imageView->isShownOnScreen() && guide->view()->height() > 0; });
    EXPECT_TRUE(waitUntilStill(*window));
  }
  // Offsets such as backTop are measured from the guide view's top edge, not the window's.
  Frame frame(const ui::View& v) { return frameIn(v, *guide->view()); }

  std::shared_ptr<ui::ViewController> below = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::NavigationController> nav;
  std::unique_ptr<ui::Window> window;
  std::shared_ptr<GuideViewController> guide = std::make_shared<GuideViewController>();
};

// backTop is where the back control starts in the settings path; buttonGap is the distance from
// the continue button's bottom to the window's bottom in the onboarding path.
struct HeightCase {
  double height;
  double backTop;
  double buttonGap;
};

// 800 is not tall: the compact offsets; one point more and they switch.
const HeightCase kHeights[] = {{800, 10, 30}, {801, 0, 70}, {844, 0, 70}, {667, 10, 30}};

TEST(Guide, FromSettingsHasABackControlThatReturnsAndStoresNothing) {
  for (const auto& c : kHeights) {
    SCOPED_TRACE(c.height);
    // Only the height varies here; the width stays 390.
    OpenGuide open(false, {390, c.height});
    auto& g = *open.guide;
    EXPECT_EQ(g.continueButton->superview(), nullptr) << "no continue button from settings";
    ASSERT_NE(g.backView->superview(), nullptr);
    EXPECT_EQ(g.backView->backLabel->text(), "Settings");
    EXPECT_EQ(g.backView->backImage->image()->name(), "chevron.left");
    const auto back = open.frame(*g.backView), title = open.frame(*g.titleLabel);
    EXPECT_DOUBLE_EQ(back.y, c.backTop);
    EXPECT_DOUBLE_EQ(back.x, 25);
    EXPECT_DOUBLE_EQ(back.height, 25);
    // The title follows the back control by 15, so at height 800 (back at 10, height 25) the title
    // starts at 50; at 801 it starts at 40.
    EXPECT_DOUBLE_EQ(title.y, back.bottom() + 15);
    EXPECT_EQ(g.titleLabel->text(), "Guide");
    EXPECT_TRUE(open.nav->isNavigationBarHidden());
    // A reference image is taken at 844 only, one per entry path.
    if (c.height == 844) {
      EXPECT_FALSE(snapshot(*open.window, "guide-settings-en").empty());
    }

    ASSERT_TRUE(g.backView->performTap());
    // Going back must land on the screen below within 3 seconds, and leaving from settings must
    // not mark onboarding as done.
    ASSERT_TRUE(spinUntil([&] { return open.window->topViewController() == open.below; }, 3s));
    EXPECT_FALSE(data::UserDefaults::standard().boolForKey("isOndord"));
  }
}

TEST(Guide, InOnboardingTheTitleTopsTheScreenAndContinueEndsIt) {
  for (const auto& c : kHeights) {
    SCOPED_TRACE(c.height);
    OpenGuide open(true, {390, c.height});
    auto& g = *open.guide;
    EXPECT_EQ(g.backView->superview(), nullptr) << "no back control in onboarding";
    // With no back control, the title takes the top spot at 10 at every listed height.
    EXPECT_DOUBLE_EQ(open.frame(*g.titleLabel).y, 10);
    const auto button = open.frame(*g.continueButton);
    // For example, at 844 the gap is 70, so the button ends at 774; at 667 the gap is 30, so it
    // ends at 637.
    EXPECT_DOUBLE_EQ(button.bottom(), c.height - c.buttonGap);
    EXPECT_DOUBLE_EQ(button.x, 40);
    // 40 in from each side of the 390-wide window leaves 310.
    EXPECT_DOUBLE_EQ(button.width, 310);
    EXPECT_DOUBLE_EQ(button.height, 54);
    if (c.height == 844) {
      EXPECT_FALSE(snapshot(*open.window, "guide-onboarding-en").empty());
    }
  }
  // The continue tap runs once, in a default-size window, after the layout loop.
  OpenGuide open(true);
  ASSERT_TRUE(tapButton(open.guide->view(), "Continue"));
  auto main = waitForPushed<MainViewController>(*open.nav);
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->needCreatePassword);
  EXPECT_TRUE(data::UserDefaults::standard().boolForKey("isOndord"));
  // The guide stays on the stack under the new main screen: below, guide, main.
  EXPECT_EQ(open.nav->viewControllers().size(), 3u);
}

// A step's height follows its content less the gap, so the next step starts
// 145 below the previous top unless the content needs more.
TEST(Guide, StepsFollowEachOtherWithoutOverlapping) {
  // Steps are checked in a tall window and a short one.
  for (const ui::Size size : {ui::Size{390, 844}, ui::Size{375, 667}}) {
    SCOPED_TRACE(size.height);
    OpenGuide open(true, size);
    auto& g = *open.guide;
    const GuideStepView* steps[] = {g.stepView1.get(), g.stepView2.get(), g.stepView3.get()};
    double previousBottom = open.frame(*g.titleLabel).bottom();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const auto& step = *steps[i];
      const auto image = open.frame(*step.imageView), title = open.frame(*step.titleLable),
                 text = open.frame(*step.subTitleLabel);
      EXPECT_DOUBLE_EQ(image.width, 145);
      EXPECT_DOUBLE_EQ(image.height, 130);
      EXPECT_DOUBLE_EQ(title.x, 160);
      EXPECT_DOUBLE_EQ(title.y, image.y);
      EXPECT_DOUBLE_EQ(text.y, title.bottom() + 8);
      EXPECT_DOUBLE_EQ(text.right(), size.width - 40);
      EXPECT_GE(image.y, previousBottom) << "runs into what is above it";
      // The next step must start below this one's picture and text, whichever ends lower.
      previousBottom = std::max(image.bottom(), text.bottom());
    }
    EXPECT_LE(previousBottom, open.frame(*g.continueButton).y);
    const auto first = open.frame(*g.stepView1), second = open.frame(*g.stepView2);
    EXPECT_GE(second.y - first.y, 145);
  }
}

// configure with no model must leave both texts empty and no image.
TEST(Guide, AStepWithoutAModelShowsNothing) {
  auto below = std::make_shared<ui::ViewController>();
  auto window = makeShownWindow(below);
  auto step = std::make_shared<GuideStepView>();
  below->view()->addSubview(step);
  // Leading plus centre X fixes the step's width at its superview's, so it gets a definite size
  // with nothing to configure.
  step->makeConstraints([](ui::ConstraintMaker& make) {
    make.top().equalToSuperview();
    make.leading().equalToSuperview();
    make.centerX().equalToSuperview();
  });
  step->configure();
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_EQ(step->titleLable->text(), "");
  EXPECT_EQ(step->subTitleLabel->text(), "");
  EXPECT_EQ(step->imageView->image(), nullptr);
}

}  // namespace
