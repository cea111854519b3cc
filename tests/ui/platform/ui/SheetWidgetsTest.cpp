/*
 * Checks three widgets: equal widths in a StackView, Switch actions that run only for user
 * toggles, and a BlurView that turns sharp stripes behind it grey. Each test builds a screen, lays
 * it out with constraints, and reads sizes or snapshot pixels once it is shown.
 */
#include <gtest/gtest.h>

#include "platform/ui/BlurView.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/StackView.hpp"
#include "platform/ui/Switch.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

TEST(StackView, FillEquallyWithSpacing) {
  auto screen = std::make_shared<ui::ViewController>();
  auto stack = std::make_shared<ui::StackView>();
  stack->setDistribution(ui::StackDistribution::FillEqually);
  stack->setSpacing(8);
  std::vector<std::shared_ptr<ui::View>> boxes;
  for (int i = 0; i < 4; ++i) {
    boxes.push_back(std::make_shared<ui::View>());
    stack->addArrangedSubview(boxes.back());
  }
  screen->view()->addSubview(stack);
  stack->makeConstraints([](ui::ConstraintMaker& make) {
    make.top().equalToSuperview().offset(100);
    make.leading().equalToSuperview().offset(40);
    make.trailing().equalToSuperview().offset(-40);
    make.height().equalTo(70);
  });
  auto window = makeShownWindow(screen);
  EXPECT_EQ(stack->arrangedSubviews().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    // The stack is 390 - 40 - 40 = 310 wide. Three gaps of 8 leave 286, so each box is 71.5 wide,
    // within 1.
    EXPECT_NEAR(boxes[i]->width(), (310.0 - 24) / 4, 1) << i;
    EXPECT_EQ(boxes[i]->height(), 70) << i;
  }
  // Neighbouring origins differ by one width plus the spacing: 71.5 + 8 = 79.5.
  EXPECT_NEAR(boxes[3]->originIn(*stack)->first - boxes[2]->originIn(*stack)->first, (310.0 - 24) / 4 + 8, 1);
}

TEST(Switch, ActionsRunOnlyForTheUser) {
  auto screen = std::make_shared<ui::ViewController>();
  auto control = std::make_shared<ui::Switch>();
  screen->view()->addSubview(control);
  control->makeConstraints([](ui::ConstraintMaker& make) { make.top().equalToSuperview().offset(50); make.leading().equalToSuperview().offset(50); });
  int changes = 0;
  control->addValueChangedAction([&] { ++changes; });
  auto window = makeShownWindow(screen);
  // setOn changes the value without running the value-changed actions.
  control->setOn(true);
  EXPECT_TRUE(control->isOn());
  EXPECT_EQ(changes, 0);
  // toggle acts as a user would: it flips the value, runs the actions and returns true.
  EXPECT_TRUE(control->toggle());
  EXPECT_FALSE(control->isOn());
  EXPECT_EQ(changes, 1);
  control->setUserInteractionEnabled(false);
  // With interaction off, toggle returns false and neither the value nor the count changes.
  EXPECT_FALSE(control->toggle());
  EXPECT_EQ(changes, 1);
}

TEST(BlurView, BlursWhatLiesBehind) {
  // Sharp black and white stripes behind; the blur over them turns grey.
  auto behind = std::make_shared<ui::ViewController>();
  for (int i = 0; i < 20; ++i) {
    auto stripe = std::make_shared<ui::View>();
    stripe->setBackgroundColor(ui::Color::black());
    behind->view()->addSubview(stripe);
    stripe->makeConstraints([i](ui::ConstraintMaker& make) {
      make.top().equalToSuperview();
      make.bottom().equalToSuperview();
      // Stripe i covers x = 20i to 20i + 10, so x 5 is black and x 15 is the background between
      // stripes.
      make.left().equalToSuperview().offset(i * 20);
      make.width().equalTo(10);
    });
  }
  auto window = makeShownWindow(behind);
  const auto sharp = snapshot(*window, "blur_source");
  const auto black = pixelAt(sharp, 5, 100), white = pixelAt(sharp, 15, 100);
  ASSERT_LT(black.r, 30);
  ASSERT_GT(white.r, 225);

  auto sheet = std::make_shared<ui::ViewController>();
  // With this style and a clear sheet background, the striped screen is expected to stay drawn
  // under the blur.
  sheet->modalPresentationStyle = ui::PresentationStyle::OverCurrentContext;
  auto blur = std::make_shared<ui::BlurView>(ui::BlurStyle::Regular);
  sheet->view()->setBackgroundColor(ui::Color::clear());
  sheet->view()->addSubview(blur);
  blur->makeConstraints([](ui::ConstraintMaker& make) {
    make.top().equalToSuperview();
    make.left().equalToSuperview();
    make.width().equalToSuperview();
    make.height().equalTo(300);
  });
  // The blur takes the striped screen's view as its source.
  blur->setBlurredView(behind->view());
  bool shown = false;
  behind->present(sheet, false, [&] { shown = true; });
  ASSERT_TRUE(spinUntil([&] { return shown; }, 3s));
  const auto blurred = snapshot(*window, "blur_over_stripes");
  // Under the 300-high blur, both stripe and gap pixels at y 100 must land between black and
  // white.
  for (int x : {5, 15, 105, 115}) {
    auto p = pixelAt(blurred, x, 100);
    EXPECT_GT(p.r, 60) << x << ": a stripe shows through sharp";
    EXPECT_LT(p.r, 240) << x << ": nothing of what lies behind shows";
  }
  EXPECT_LT(pixelAt(blurred, 5, 500).r, 30) << "below the blur the stripes stay sharp";
}

}  // namespace
