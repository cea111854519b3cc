/*
 * Tests BlueButton's look and behaviour: corner radius, fill from the Button colour asset, white
 * bold title, a working tap, and pixels sampled from a snapshot to check the fill and a glow below
 * the edge. A death test checks that a missing colour asset stops the first button being built.
 */
#include "custom_elements/BlueButton.hpp"

#include <gtest/gtest.h>

#include "platform/ui/Layout.hpp"
#include "resources/Assets.hpp"
#include "support/display/Drivers.hpp"
#include "ui/resources/BundleEdits.hpp"

namespace {

TEST(BlueButton, FilledWithTheButtonColourAndAGlowAroundIt) {
  auto screen = std::make_shared<ui::ViewController>();
  auto button = std::make_shared<BlueButton>();
  button->setTitle("Continue");
  EXPECT_DOUBLE_EQ(button->cornerRadius(), 12);
  EXPECT_EQ(button->backgroundColor(), Assets::Button().color());
  EXPECT_EQ(button->titleColor(), ui::Color::white());
  EXPECT_EQ(button->font(), ui::Font::system(20, ui::FontWeight::Bold));

  screen->view()->addSubview(button);
  button->makeConstraints([](ui::ConstraintMaker& make) {
    make.leading().equalToSuperview().offset(50);
    make.trailing().equalToSuperview().offset(-50);
    make.bottom().equalToSuperview().offset(-80);
    make.height().equalTo(56);
  });
  int taps = 0;
  button->addAction([&] { ++taps; });
  auto window = testsupport::makeShownWindow(screen);
  EXPECT_TRUE(testsupport::tapButton(screen->view(), "Continue"));
  EXPECT_EQ(taps, 1);

  auto png = testsupport::snapshot(*window, "blue-button");
  ASSERT_FALSE(png.empty());
  const auto fill = Assets::Button().color();
  // Inside: the fill (left of the title). Just outside: the glow, not white.
  auto inside = testsupport::pixelAt(png, 60, 844 - 80 - 28);
  // A tolerance of 6 out of 255 allows for small rounding in the rendered fill.
  EXPECT_NEAR(inside.r, fill.red * 255, 6);
  EXPECT_NEAR(inside.g, fill.green * 255, 6);
  EXPECT_NEAR(inside.b, fill.blue * 255, 6);
  // The second sample lies 4 below the button's bottom edge, where the glow should tint the
  // background blue instead of leaving it white.
  auto glow = testsupport::pixelAt(png, 195, 844 - 80 + 4);
  EXPECT_LT(glow.r, 250) << "the shadow is not clipped";
  EXPECT_GT(glow.b, glow.r);
}

TEST(BlueButtonDeath, AMissingButtonColourStopsTheFirstButton) {
  // The threadsafe style runs the death statement in a freshly started child process, so the child
  // does not share the parent's running toolkit state.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The bundle edit happens inside the death statement, so only the child loses the colour, and
  // building one button there must abort with that message.
  EXPECT_DEATH(
      {
        bundleedits::installWithoutColor("Button");
        BlueButton button;
      },
      "Unable to load color asset named Button\\.");
}

}  // namespace
