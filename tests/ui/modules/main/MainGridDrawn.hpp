#pragma once
// What the main screen's grid, its tab row and the catalogue draw, read from
// the laid-out widget tree and from Pango: icons centred in their cells,
// titles wrapped inside their cell at the height their lines take, chips as
// wide as their whole title; at launch with stored entries, after coming
// back from settings and the catalogue, and after a tab was chosen.
// Included by one test file per language (texts are read once per process).
#include <gtkmm.h>

#include <cmath>
#include <string>
#include <vector>

#include "modules/main/AddAppViewController.hpp"
#include "modules/settings/SettingsViewController.hpp"
#include "platform/ui/Application.hpp"
#include "ui/modules/main/MainScreenFixture.hpp"

namespace griddrawn {

using namespace std::chrono_literals;

using Box = testsupport::DrawnBox;

// Where the view is drawn in root's coordinates (a mirroring transform
// included).
inline Box boxIn(const ui::View& view, const ui::View& root) { return testsupport::drawnBox(view, root); }

inline Glib::RefPtr<Pango::Layout> layoutOf(const ui::Label& label) {
  auto* gtkLabel = dynamic_cast<Gtk::Label*>(&label.widget());
  return gtkLabel ? gtkLabel->get_layout() : Glib::RefPtr<Pango::Layout>();
}

// Titles a person may give: long with spaces, long without, emoji, Arabic.
inline const std::vector<AppModel>& storedEntries() {
  static const std::vector<AppModel> entries = {
      {std::nullopt, "Gmail", "Mail for work stuff", "Gmail", "http://127.0.0.1:9/a"},
      {std::nullopt, "WhatsApp", "Notes for the office", "WhatsApp", "http://127.0.0.1:9/b"},
      {std::nullopt, "Messenger", "Supercalifragilistic", "Messenger", "http://127.0.0.1:9/c"},
      {std::nullopt, "FourSquare", "\xF0\x9F\x93\xB7 Photos \xF0\x9F\x8C\x85", "FourSquare", "http://127.0.0.1:9/d"},
      {std::nullopt, "VK", "\xD8\xA8\xD8\xB1\xD9\x8A\xD8\xAF \xD8\xA7\xD9\x84\xD8\xB9\xD9\x85\xD9\x84 "
                           "\xD8\xA7\xD9\x84\xD9\x8A\xD9\x88\xD9\x85\xD9\x8A",
       "VK", "http://127.0.0.1:9/e"},
      {std::nullopt, "Telegram", "Home", "Telegram", "http://127.0.0.1:9/f"},
      {std::nullopt, "Gmail", "Private", "Gmail", "http://127.0.0.1:9/g"},
  };
  return entries;
}

class GridDrawn : public mainscreen::MainScreen {
 protected:
  void SetUp() override {
    ui::Application::setRightToLeft(rightToLeft());
    mainscreen::MainScreen::SetUp();
  }
  void TearDown() override {
    mainscreen::MainScreen::TearDown();
    ui::Application::setRightToLeft(false);
  }
  virtual bool rightToLeft() const = 0;

  // Every cell of a grid of icon cells as drawn: the icon 65 x 65, 10 from
  // the cell's top and centred across it; the title 10 below the icon, as
  // wide as the cell, on at most two lines, whole and inside its frame.
  void expectIconCellsDrawnWhole(ui::CollectionView& grid, const ui::View& root, int items) {
    ASSERT_TRUE(testsupport::spinUntil([&] { return grid.frameForItem({0, items - 1}).has_value(); }, 3s));
    std::vector<double> rowTitleTops;
    double rowTop = -1;
    for (int i = 0; i < items; ++i) {
      auto cell = std::dynamic_pointer_cast<AddAppCollectionViewCell>(grid.cellForItem({0, i}));
      ASSERT_NE(cell, nullptr) << i;
      const std::string title = cell->titleLabel->text();
      SCOPED_TRACE(title);
      const Box c = boxIn(*cell, root), icon = boxIn(*cell->imageView, root), text = boxIn(*cell->titleLabel, root);
      EXPECT_NEAR(c.width, 78, 0.5);
      EXPECT_NEAR(c.height, 110, 0.5);
      EXPECT_NEAR(icon.width, 65, 0.5);
      EXPECT_NEAR(icon.height, 65, 0.5);
      EXPECT_NEAR(icon.centreX(), c.centreX(), 1) << "icon off centre";
      EXPECT_NEAR(icon.y, c.y + 10, 1);
      EXPECT_NEAR(text.y, icon.bottom() + 10, 1);
      EXPECT_NEAR(text.x, c.x, 1);
      EXPECT_NEAR(text.right(), c.right(), 1) << "the title spills past its cell";
      auto layout = layoutOf(*cell->titleLabel);
      ASSERT_TRUE(layout);
      EXPECT_FALSE(layout->is_ellipsized()) << "cut short";
      EXPECT_LE(layout->get_line_count(), 2);
      int inkWidth = 0, inkHeight = 0;
      layout->get_pixel_size(inkWidth, inkHeight);
      EXPECT_LE(inkWidth, text.width + 0.5) << "lines wider than the title's frame";
      EXPECT_LE(inkHeight, text.height + 0.5) << "lines taller than the title's frame";
      EXPECT_GE(inkHeight, text.height - 0.5) << "a frame taller than its lines (stale height)";
      // Cells of one line start level, and their titles too.
      if (std::abs(c.y - rowTop) > 0.5) {
        rowTop = c.y;
        rowTitleTops.clear();
      }
      for (double top : rowTitleTops) EXPECT_NEAR(text.y, top, 0.5) << "titles of one line at different heights";
      rowTitleTops.push_back(text.y);
    }
  }

  // The tab chips: each its title plus 20 either side and 10 above and
  // below, the title whole; the first ("All") at the row's leading end.
  void expectChipsDrawnWhole() {
    auto& row = *main->topCollectionView;
    const auto root = main->view();
    const int count = row.numberOfItems();
    ASSERT_GE(count, 2);
    ASSERT_TRUE(testsupport::spinUntil([&] { return row.frameForItem({0, count - 1}).has_value(); }, 3s));
    ASSERT_TRUE(testsupport::waitUntilStill(*window));
    for (int i = 0; i < count; ++i) {
      auto chip = std::dynamic_pointer_cast<TopCollectionViewCell>(row.cellForItem({0, i}));
      ASSERT_NE(chip, nullptr);
      SCOPED_TRACE(chip->titleLabel->text());
      auto layout = layoutOf(*chip->titleLabel);
      ASSERT_TRUE(layout);
      EXPECT_FALSE(layout->is_ellipsized()) << "the chip cuts its title";
      int inkWidth = 0, inkHeight = 0;
      layout->get_pixel_size(inkWidth, inkHeight);
      const Box c = boxIn(*chip, *root), text = boxIn(*chip->titleLabel, *root);
      EXPECT_NEAR(text.width, inkWidth, 1);
      EXPECT_NEAR(c.width, inkWidth + 40, 1);
      EXPECT_NEAR(c.height, text.height + 20, 1);
      EXPECT_NEAR(text.y, c.y + 10, 1);
      EXPECT_NEAR(text.centreX(), c.centreX(), 1);
    }
    expectChipsOfOneHeight(row);
    const Box rowBox = boxIn(row, *root), first = boxIn(*row.cellForItem({0, 0}), *root),
              second = boxIn(*row.cellForItem({0, 1}), *root);
    if (rightToLeft()) {
      EXPECT_NEAR(first.right(), rowBox.right(), 1) << "\"All\" starts the row on the right";
      EXPECT_LT(second.x, first.x);
    } else {
      EXPECT_NEAR(first.x, rowBox.x, 1) << "\"All\" starts the row on the left";
      EXPECT_GT(second.x, first.x);
    }
  }

  // Chips of one row stand level and share one height, whatever script
  // their titles are in; in the pixels too, each chip's fill runs from its
  // top to that common bottom and stops there.
  void expectChipsOfOneHeight(ui::CollectionView& row) {
    const auto windowRoot = window->rootViewController()->view();
    const auto shot = testsupport::snapshot(*window, rightToLeft() ? "main-tabs-rtl" : "main-tabs");
    ASSERT_FALSE(shot.empty());
    const Box first = boxIn(*row.cellForItem({0, 0}), *windowRoot), rowBox = boxIn(row, *windowRoot);
    int seen = 0;
    for (int i = 0; i < row.numberOfItems(); ++i) {
      auto chip = std::dynamic_pointer_cast<TopCollectionViewCell>(row.cellForItem({0, i}));
      ASSERT_NE(chip, nullptr);
      SCOPED_TRACE(chip->titleLabel->text());
      const Box c = boxIn(*chip, *windowRoot);
      EXPECT_NEAR(c.y, first.y, 0.5) << "chips of one row not level";
      EXPECT_NEAR(c.height, first.height, 0.5) << "chips of one row of different heights";
      // Pixels only of chips the row shows whole (the others are scrolled away).
      if (c.x < rowBox.x || c.right() > rowBox.right()) continue;
      ++seen;
      const int x = static_cast<int>(c.centreX());
      const auto top = testsupport::pixelAt(shot, x, static_cast<int>(c.y) + 3);
      const auto bottom = testsupport::pixelAt(shot, x, static_cast<int>(c.bottom()) - 3);
      const auto below = testsupport::pixelAt(shot, x, static_cast<int>(c.bottom()) + 3);
      auto distance = [](const testsupport::Pixel& a, const testsupport::Pixel& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      };
      EXPECT_LE(distance(top, bottom), 6) << "the chip's fill stops short of its bottom";
      EXPECT_GE(distance(bottom, below), 20) << "the chip's fill runs on below its bottom";
    }
    EXPECT_GE(seen, 2) << "too few chips shown whole to compare";
  }

  // Where the screen's parts are drawn in a window of `size`: the gear in
  // the trailing corner, the title under it, the illustration and the tab
  // row under the title (the row 25 from the left and out to the right edge
  // in either direction), the separator, the button centred 60 above the
  // bottom, the invitation above it, the grid between separator and button.
  void expectPartsPlaced(ui::Size size) {
    const auto root = main->view();
    const double width = size.width, height = size.height;
    const double top = height > 800 ? 0 : 10;
    auto leading = [&](double x, double w) { return rightToLeft() ? width - x - w : x; };
    const Box gear = boxIn(*main->settingsButton, *root), title = boxIn(*main->titleLabel, *root),
              add = boxIn(*main->addButton, *root), grid = boxIn(*main->collectionView, *root);
    EXPECT_NEAR(gear.x, leading(width - 50, 30), 0.5);
    EXPECT_NEAR(gear.y, top, 0.5);
    EXPECT_NEAR(gear.width, 30, 0.5);
    EXPECT_NEAR(gear.height, 30, 0.5);
    EXPECT_NEAR(title.x, 25, 0.5);
    EXPECT_NEAR(title.y, top + 45, 0.5);
    EXPECT_NEAR(title.width, width - 50, 0.5);
    EXPECT_NEAR(add.bottom(), height - 60, 0.5);
    EXPECT_NEAR(add.height, 55, 0.5);
    EXPECT_NEAR(add.centreX(), width / 2, 1);
    EXPECT_NEAR(grid.x, 20, 0.5);
    EXPECT_NEAR(grid.width, width - 40, 0.5);
    EXPECT_NEAR(grid.bottom(), add.y - 10, 0.5);
    if (main->appDatasourse().empty()) {
      const Box image = boxIn(*main->imageView, *root), invitation = boxIn(*main->descriptionLabel, *root);
      EXPECT_NEAR(image.x, 25, 0.5);
      EXPECT_NEAR(image.y, title.bottom() + 15, 0.5);
      EXPECT_NEAR(image.width, width - 50, 0.5);
      EXPECT_NEAR(image.height, 330, 0.5);
      EXPECT_NEAR(invitation.x, 90, 0.5);
      EXPECT_NEAR(invitation.width, width - 180, 0.5);
      EXPECT_NEAR(invitation.bottom(), add.y - (height > 800 ? 60 : 20), 0.5);
      return;
    }
    const Box row = boxIn(*main->topCollectionView, *root), line = boxIn(*main->lineView, *root);
    EXPECT_NEAR(row.x, 25, 0.5) << "the tab row keeps to the left margin";
    EXPECT_NEAR(row.right(), width, 0.5) << "the tab row runs to the right edge";
    EXPECT_NEAR(row.y, title.bottom() + 15, 0.5);
    EXPECT_NEAR(row.height, 50, 0.5);
    EXPECT_NEAR(line.x, 0, 0.5);
    EXPECT_NEAR(line.width, width, 0.5);
    EXPECT_NEAR(line.y, row.bottom() + 15, 0.5);
    EXPECT_NEAR(line.height, 1, 0.5);
    EXPECT_NEAR(grid.y, line.bottom() + 20, 0.5);
  }

  void expectMainScreenDrawnWhole(const char* when) {
    SCOPED_TRACE(when);
    expectChipsDrawnWhole();
    expectIconCellsDrawnWhole(*main->collectionView, *main->view(), main->collectionView->numberOfItems());
  }
};

}  // namespace griddrawn

