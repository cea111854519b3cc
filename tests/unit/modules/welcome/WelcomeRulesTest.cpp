/*
 * Checks, over a table of screen heights, that the welcome screen's tall test and the guide
 * screen's two offsets all switch at one boundary: above 800 points gives insets of 70 and a
 * back-view top of 0, and 800 or less gives 30 and 10.
 */
#include "modules/welcome/WelcomeRules.hpp"

#include <gtest/gtest.h>

#include "modules/guide/GuideRules.hpp"

namespace {

struct HeightCase {
  double height;
  bool tall;
  double welcomeButtonInset;
  double guideBackTop;
  double guideButtonInset;
};

// Tall means strictly more than 800 points; 800 itself is compact.
const HeightCase kHeights[] = {
    {568, false, 30, 10, 30}, {667, false, 30, 10, 30}, {736, false, 30, 10, 30}, {799.5, false, 30, 10, 30},
    {800, false, 30, 10, 30}, {800.5, true, 70, 0, 70}, {801, true, 70, 0, 70},   {812, true, 70, 0, 70},
    {844, true, 70, 0, 70},   {1024, true, 70, 0, 70},
};

// SCOPED_TRACE tags each failure with its height, so a failure at 800 against 800.5 shows which
// side of the strict comparison is off.
TEST(ScreenHeightRules, TallScreenBoundaryDrivesWelcomeAndGuideOffsets) {
  for (const auto& c : kHeights) {
    SCOPED_TRACE(c.height);
    EXPECT_EQ(WelcomeRules::isTallScreen(c.height), c.tall);
    EXPECT_EQ(WelcomeRules::continueButtonBottomInset(c.height), c.welcomeButtonInset);
    EXPECT_EQ(GuideRules::backViewTopOffset(c.height), c.guideBackTop);
    EXPECT_EQ(GuideRules::continueButtonBottomInset(c.height), c.guideButtonInset);
  }
}

}  // namespace
