/*
 * Draws a button with a red-tinted trash symbol, once with no title and once beside one, and
 * counts red pixels in the snapshot. A 30-by-30 square at the button's own origin must hold more
 * than 20 red pixels, and one at x 200 must hold none. The button ends at x 50 alone or x 140 with
 * its title, so that second square lies wholly outside it.
 */
#include <gtest/gtest.h>

#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;

namespace {

// Counts reddish pixels in a square of a snapshot.
int redPixels(const std::filesystem::path& png, int x0, int y0, int size) {
  int count = 0;
  for (int y = y0; y < y0 + size; ++y)
    for (int x = x0; x < x0 + size; ++x) {
      auto p = pixelAt(png, x, y);
      if (p.r > 180 && p.g < 120 && p.b < 120) ++count;
    }
  return count;
}

struct ButtonCase {
  const char* name;
  bool withTitle;
};

// Each parameter's name also names the snapshot file and the test instance.
class ButtonContent : public ::testing::TestWithParam<ButtonCase> {};

// A button smaller than nothing but itself still draws its symbol, alone or
// beside a title.
TEST_P(ButtonContent, DrawsItsSymbolInsideItsFrame) {
  auto screen = std::make_shared<ui::ViewController>();
  auto button = std::make_shared<ui::Button>();
  button->setTintColor(ui::Color::systemRed());
  button->setImage(ui::Image::systemNamed("trash"));
  if (GetParam().withTitle) button->setTitle("Delete");
  screen->view()->addSubview(button);
  button->makeConstraints([&](ui::ConstraintMaker& m) {
    m.top().equalToSuperview().offset(50);
    m.leading().equalToSuperview().offset(20);
    m.size(GetParam().withTitle ? 120 : 30, 30);
  });
  auto window = makeShownWindow(screen);
  auto file = snapshot(*window, std::string("button-") + GetParam().name);
  ASSERT_FALSE(file.empty());
  EXPECT_GT(redPixels(file, 20, 50, 30), 20) << "no symbol drawn";
  EXPECT_EQ(redPixels(file, 200, 50, 30), 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonContent,
                         ::testing::Values(ButtonCase{"image_only", false}, ButtonCase{"image_and_title", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
