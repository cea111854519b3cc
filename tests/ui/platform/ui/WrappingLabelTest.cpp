#include <gtest/gtest.h>
#include <gtkmm.h>

#include "platform/ui/Font.hpp"
#include "platform/ui/Label.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;

namespace {

int heightFor(ui::Label& label, int width) {
  int minimum = 0, natural = 0, b1 = 0, b2 = 0;
  label.widget().measure(Gtk::Orientation::VERTICAL, width, minimum, natural, b1, b2);
  return natural;
}

struct WrapCase {
  const char* text;
  int width;
  int lines;  // lines the text takes at that width (at most two)
};

class WrappingLabel : public ::testing::TestWithParam<WrapCase> {};

// A box, a grid or a cell laid out in code asks a label its height for the
// width it will give; the answer must be for that width, not for whatever
// width the label had before.
TEST_P(WrappingLabel, AnswersItsHeightForTheWidthItIsAsked) {
  const auto& c = GetParam();
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::system(12, ui::FontWeight::Semibold));
  label->setNumberOfLines(2);
  label->setText(c.text);
  // Asked at a wide width first, as a layout pass might, then at the real one.
  const int oneLine = heightFor(*label, 1000);
  ASSERT_GT(oneLine, 0);
  const int height = heightFor(*label, c.width);
  if (c.lines == 1) EXPECT_EQ(height, oneLine) << c.text << " at " << c.width;
  else EXPECT_GT(height, oneLine * 3 / 2) << c.text << " at " << c.width;
  EXPECT_EQ(heightFor(*label, 1000), oneLine) << c.text << " asked wide again";
}

INSTANTIATE_TEST_SUITE_P(Widths, WrappingLabel,
                         ::testing::Values(WrapCase{"Mail for work stuff", 78, 2},
                                           WrapCase{"Mail for work stuff", 400, 1},
                                           WrapCase{"One two three four five six seven", 78, 2},
                                           WrapCase{"بريد العمل اليومي الطويل", 78, 2}));

// Given that height at that width, the text is laid out on its lines whole.
TEST(WrappingLabel, LaidOutAtTheWidthItWasMeasuredForShowsEveryLineWhole) {
  auto label = std::make_shared<ui::Label>("Mail for work stuff");
  label->setFont(ui::Font::system(12, ui::FontWeight::Semibold));
  label->setNumberOfLines(2);
  Gtk::Window window;
  // Five equal columns across the 390-pt window: 78 each.
  Gtk::Grid box;
  box.set_column_homogeneous(true);
  box.set_valign(Gtk::Align::START);
  box.attach(label->widget(), 0, 0);
  Gtk::Box others[4];
  for (int i = 0; i < 4; ++i) box.attach(others[i], i + 1, 0);
  window.set_child(box);
  window.set_default_size(390, 200);
  window.set_resizable(false);
  window.present();
  ASSERT_TRUE(spinUntil([&] { return label->width() > 0; }));
  auto* gtkLabel = dynamic_cast<Gtk::Label*>(&label->widget());
  ASSERT_NE(gtkLabel, nullptr);
  auto layout = gtkLabel->get_layout();
  EXPECT_EQ(label->width(), 78);
  EXPECT_EQ(layout->get_line_count(), 2);
  EXPECT_FALSE(layout->is_ellipsized());
  int inkWidth = 0, inkHeight = 0;
  layout->get_pixel_size(inkWidth, inkHeight);
  EXPECT_LE(inkWidth, 78);
  EXPECT_LE(inkHeight, label->height());
  box.remove(label->widget());
  window.unset_child();
  window.close();
}

}  // namespace
