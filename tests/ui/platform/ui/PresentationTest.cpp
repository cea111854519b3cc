/*
 * Exercises modal presentation: presenting over a screen, closing with Escape or with dismiss, and
 * when completions run. It also covers ignored second presentations, closing whole chains, blocked
 * taps below a presented screen, and screens that hold back their slide-in. Counting tracks
 * willAppear calls, so tests can check that closing a presented screen does not count as the one
 * below appearing again. Waits go through spinUntil or spinFor, because presenting and dismissing
 * finish on later turns of the main loop.
 */
#include <gtest/gtest.h>

#include "platform/ui/Layout.hpp"
#include "platform/ui/NavigationController.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

class Counting : public ui::ViewController {
 public:
  // Counts every viewWillAppear; the tests compare the count before and after an action.
  void viewWillAppear(bool) override { ++appearances; }
  int appearances = 0;
};

struct StyleCase {
  ui::PresentationStyle style;
  // Whether Escape is expected to close a screen presented in this style.
  bool escapeCloses;
};

class PresentationStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(PresentationStyles, PresentsOverTheScreenAndEscapeClosesOnlySheets) {
  auto base = std::make_shared<Counting>();
  auto nav = ui::NavigationController::create(base);
  auto window = makeShownWindow(nav);
  // Recorded after showing, so only later appearances count.
  const int appearancesBefore = base->appearances;

  auto sheet = std::make_shared<Counting>();
  sheet->modalPresentationStyle = GetParam().style;
  bool presented = false;
  base->present(sheet, true, [&] { presented = true; });
  // With animation on, present does not run the completion before returning; it runs once the
  // screen is in place.
  EXPECT_FALSE(presented) << "completion runs once the screen is in place";
  ASSERT_TRUE(spinUntil([&] { return presented; }, 3s));
  EXPECT_EQ(window->topViewController(), sheet);
  EXPECT_EQ(sheet->presentingViewController(), base);
  EXPECT_TRUE(sheet->view()->isShownOnScreen());

  // Escape, as the keyboard sends it to the window.
  const bool escapeTaken = window->sendKey(ui::Window::Key::Escape);
  // sendKey reports whether the window took the key; among the listed styles, only Automatic
  // expects it to.
  EXPECT_EQ(escapeTaken, GetParam().escapeCloses);
  if (GetParam().escapeCloses) {
    ASSERT_TRUE(spinUntil([&] { return window->topViewController() == base; }, 3s));
    // Closing the sheet with Escape must not add a willAppear on base.
    EXPECT_EQ(base->appearances, appearancesBefore);
    return;
  }
  // Gives the loop time, so a delayed close would show up before the check.
  spinFor(100ms);
  EXPECT_EQ(window->topViewController(), sheet);

  bool closed = false;
  sheet->dismiss(true, [&] { closed = true; });
  ASSERT_TRUE(spinUntil([&] { return closed; }, 3s));
  EXPECT_EQ(window->topViewController(), base);
  EXPECT_EQ(base->appearances, appearancesBefore) << "closing a presented screen is not an appearance";
  EXPECT_FALSE(sheet->view()->isShownOnScreen());
}

INSTANTIATE_TEST_SUITE_P(Styles, PresentationStyles,
                         ::testing::Values(StyleCase{ui::PresentationStyle::Automatic, true},
                                           StyleCase{ui::PresentationStyle::FullScreen, false},
                                           StyleCase{ui::PresentationStyle::OverFullScreen, false},
                                           StyleCase{ui::PresentationStyle::OverCurrentContext, false}));

TEST(Presentation, ASecondPresentationFromTheSameScreenIsIgnored) {
  auto base = std::make_shared<Counting>();
  auto window = makeShownWindow(base);
  auto first = std::make_shared<Counting>();
  auto second = std::make_shared<Counting>();
  base->present(first, false);
  // base already presents first, so this call is dropped and second stays unattached.
  base->present(second, false);
  spinFor(200ms);
  EXPECT_EQ(window->topViewController(), first);
  EXPECT_EQ(second->presentingViewController(), nullptr);
}

TEST(Presentation, DismissingThePresenterClosesTheWholeChain) {
  auto base = std::make_shared<Counting>();
  auto window = makeShownWindow(base);
  auto first = std::make_shared<Counting>();
  auto second = std::make_shared<Counting>();
  base->present(first, false);
  spinFor(100ms);
  first->present(second, false);
  spinFor(100ms);
  EXPECT_EQ(window->topViewController(), second);
  bool done = false;
  // Dismissing from base rather than from the top screen closes first and second together.
  base->dismiss(false, [&] { done = true; });
  ASSERT_TRUE(spinUntil([&] { return done; }, 2s));
  EXPECT_EQ(window->topViewController(), base);
}

TEST(Presentation, ButtonsBelowAPresentedScreenDoNotTakeTaps) {
  auto base = std::make_shared<Counting>();
  auto button = std::make_shared<ui::Button>();
  button->setTitle("Below");
  int taps = 0;
  button->addAction([&] { ++taps; });
  base->view()->addSubview(button);
  button->makeConstraints([](ui::ConstraintMaker& m) { m.centerEqualToSuperview(); });
  auto window = makeShownWindow(base);
  // tap reports whether the button took the tap and ran its action. taps counts those runs and
  // ends at 2.
  EXPECT_TRUE(button->tap());
  base->present(std::make_shared<Counting>(), false);
  spinFor(100ms);
  // The presented screen covers the button, so the tap is refused.
  EXPECT_FALSE(button->tap());
  base->dismiss(false);
  // 300 ms lets the dismissal finish before the button is tried again.
  spinFor(300ms);
  EXPECT_TRUE(button->tap());
  EXPECT_EQ(taps, 2);
}

// Holds its slide until the test lets it go.
class Holding : public Counting {
 public:
  // FullScreen is set in the constructor, so every Holding presents in that style.
  Holding() { modalPresentationStyle = ui::PresentationStyle::FullScreen; }
  // Stores the continuation instead of calling it, so the test decides when the slide starts.
  void whenReadyToSlideIn(std::function<void()> slideIn) override { held = std::move(slideIn); }
  std::function<void()> held;
};

// A screen that holds its slide is built at once and comes in only when it
// lets the slide go; one closed before then never comes in, even when it
// lets it go afterwards.
TEST(Presentation, AScreenThatHoldsItsSlideComesInOnlyWhenItLetsItGo) {
  auto base = std::make_shared<Counting>();
  auto window = makeShownWindow(base);
  auto screen = std::make_shared<Holding>();
  bool presented = false;
  base->present(screen, true, [&] { presented = true; });
  // The view is loaded at once, even though the slide is held.
  EXPECT_TRUE(screen->isViewLoaded());
  spinFor(200ms);
  EXPECT_FALSE(presented);
  EXPECT_EQ(screen->appearances, 0);
  EXPECT_FALSE(screen->view()->isShownOnScreen());
  ASSERT_TRUE(screen->held);
  // Releasing the slide lets the presentation finish, run its completion and count one appearance.
  screen->held();
  ASSERT_TRUE(spinUntil([&] { return presented; }, 3s));
  EXPECT_EQ(screen->appearances, 1);
  EXPECT_EQ(window->topViewController(), screen);
  EXPECT_TRUE(screen->view()->isShownOnScreen());

  bool closed = false;
  screen->dismiss(true, [&] { closed = true; });
  ASSERT_TRUE(spinUntil([&] { return closed; }, 3s));

  auto gone = std::make_shared<Holding>();
  bool goneClosed = false;
  base->present(gone, true);
  // Closed while its slide is still held; releasing it afterwards must not bring it in.
  gone->dismiss(true, [&] { goneClosed = true; });
  ASSERT_TRUE(spinUntil([&] { return goneClosed; }, 3s));
  ASSERT_TRUE(gone->held);
  gone->held();
  spinFor(300ms);
  EXPECT_EQ(gone->appearances, 0);
  EXPECT_FALSE(gone->view()->isShownOnScreen());
  EXPECT_EQ(window->topViewController(), base);

  // The screen below takes the next presentation as before.
  auto next = std::make_shared<Counting>();
  bool nextPresented = false;
  base->present(next, true, [&] { nextPresented = true; });
  ASSERT_TRUE(spinUntil([&] { return nextPresented; }, 3s));
  EXPECT_EQ(window->topViewController(), next);
  EXPECT_TRUE(next->view()->isShownOnScreen());
}

}  // namespace

namespace {

TEST(Presentation, AModalSheetIgnoresEscape) {
  auto base = std::make_shared<Counting>();
  auto window = makeShownWindow(base);
  auto sheet = std::make_shared<Counting>();
  // isModalInPresentation makes the sheet refuse Escape, so sendKey reports it untaken and the
  // sheet stays on top.
  sheet->isModalInPresentation = true;
  base->present(sheet, false);
  spinFor(100ms);
  EXPECT_FALSE(window->sendKey(ui::Window::Key::Escape));
  spinFor(100ms);
  EXPECT_EQ(window->topViewController(), sheet);
}

}  // namespace
