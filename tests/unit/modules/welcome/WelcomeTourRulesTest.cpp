/*
 * Tests the welcome tour's layout and paging rules as plain functions of screen bounds and visible
 * page indexes. Bounds first give a phone flag, then the flag and the bounds together choose
 * compact or not, and that choice picks one of two metric sets. A separate function maps the pages
 * on screen and the page count to the continue button's action. Each test walks a table, and
 * SCOPED_TRACE names the failing row.
 */
#include "modules/welcome/controller2/WelcomeTourRules.hpp"

#include <gtest/gtest.h>

namespace {

using Metrics = WelcomeTourRules::Metrics;
using Action = WelcomeTourRules::ContinueAction;
using Kind = Action::Kind;

// The two metric sets the layout chooses between; compact is expected only for a phone of exactly
// 375 by 667 points.
const Metrics kCompact{50, 24, 14, 40};
const Metrics kRegular{80, 32, 17, 10};

struct BoundsCase {
  const char* what;
  double width, height;
  bool phone;
  Metrics expected;
};

// Only 375 by 667 on a phone, in either orientation, is compact; a point either way, a tablet, a
// desktop window or zero bounds stays regular, and zero bounds are also not a phone.
const BoundsCase kBounds[] = {
    {"small phone", 375, 667, true, kCompact},
    {"small phone in landscape", 667, 375, true, kCompact},
    {"notched phone", 390, 844, true, kRegular},
    {"large phone", 414, 736, true, kRegular},
    {"one point taller than the small phone", 375, 668, true, kRegular},
    {"one point shorter than the small phone", 375, 666, true, kRegular},
    {"tablet", 768, 1024, false, kRegular},
    {"tablet in landscape", 1024, 768, false, kRegular},
    {"667 long but square-ish", 600, 667, false, kRegular},
    {"667 long but too wide for a phone", 501, 667, false, kRegular},
    {"desktop window", 1280, 800, false, kRegular},
    {"nothing laid out yet", 0, 0, false, kRegular},
};

TEST(WelcomeTourRules, PhoneIdiomAndThe667PointTestPickTheSmallLayout) {
  for (const auto& c : kBounds) {
    SCOPED_TRACE(c.what);
    const bool phone = WelcomeTourRules::isPhoneIdiom(c.width, c.height);
    EXPECT_EQ(phone, c.phone);
    // isCompactPhone gets the phone flag computed from the same bounds, so the idiom and the size
    // check are exercised together.
    EXPECT_EQ(WelcomeTourRules::metrics(WelcomeTourRules::isCompactPhone(c.width, c.height, phone)), c.expected);
  }
}

// At the same size only the phone flag differs, which shows the flag alone can veto the compact
// layout.
TEST(WelcomeTourRules, A667PointScreenThatIsNoPhoneKeepsTheRegularLayout) {
  EXPECT_TRUE(WelcomeTourRules::isCompactPhone(375, 667, true));
  EXPECT_FALSE(WelcomeTourRules::isCompactPhone(375, 667, false));
}

struct ContinueCase {
  const char* what;
  std::vector<int> visible;
  int count;
  Action expected;
};

// Mid-slide, with two pages visible, the higher index counts: {0,1} of 3 scrolls to 2 and {1,2}
// finishes. No visible page gives Nothing, whatever the count.
const ContinueCase kPresses[] = {
    {"first of three", {0}, 3, {Kind::ScrollTo, 1}},
    {"second of three", {1}, 3, {Kind::ScrollTo, 2}},
    {"last of three", {2}, 3, {Kind::Finish, 0}},
    {"only page", {0}, 1, {Kind::Finish, 0}},
    {"nothing laid out", {}, 3, {Kind::Nothing, 0}},
    {"no pages at all", {}, 0, {Kind::Nothing, 0}},
    {"mid-slide between first and second: the later counts", {0, 1}, 3, {Kind::ScrollTo, 2}},
    {"mid-slide onto the last page", {1, 2}, 3, {Kind::Finish, 0}},
};

TEST(WelcomeTourRules, ContinueScrollsToTheNextPageOrFinishesOnTheLast) {
  for (const auto& c : kPresses) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WelcomeTourRules::onContinue(c.visible, c.count), c.expected);
  }
}

}  // namespace
