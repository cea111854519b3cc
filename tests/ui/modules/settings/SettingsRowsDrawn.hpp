#pragma once
// The settings rows as drawn, read from the laid-out widget tree and from
// Pango, on opening and after every way the list is read again: a reload in
// place, the way back from the guide, the PIN sheet closed by its close
// button. Included by one test file per language; the including file
// declares the fixture `SettingsRows` (texts are read once per process).
#include <gtkmm.h>

#include <string>

#include "custom_elements/BackView.hpp"
#include "modules/guide/GuideViewController.hpp"
#include "modules/pin/PinViewController.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "ui/modules/settings/SettingsFixture.hpp"

namespace settingsdrawn {

using Box = testsupport::DrawnBox;

// Where the view is drawn in root's coordinates (a mirroring transform
// included).
inline Box boxIn(const ui::View& view, const ui::View& root) { return testsupport::drawnBox(view, root); }

class RowsDrawn : public settingstest::SettingsScreen {
 protected:
  void SetUp() override {
    ui::Application::setRightToLeft(rightToLeft());
    settingstest::SettingsScreen::SetUp();
  }
  void TearDown() override {
    settingstest::SettingsScreen::TearDown();
    ui::Application::setRightToLeft(false);
  }
  virtual bool rightToLeft() const = 0;

  // x measured from the panel's leading edge.
  double fromLeading(const Box& b, const Box& panel) const {
    return rightToLeft() ? panel.right() - b.right() : b.x - panel.x;
  }

  // Seven rows of 50 stacked 10 apart from 10 below the list's top, all on
  // screen; in each, the icon 15 from the leading edge, the title 15 after
  // it ending 50 before the trailing edge, whole, and the switch (first
  // row) or the chevron 15 from the trailing edge, all centred down the row.
  void expectRowsDrawn(const char* when) {
    SCOPED_TRACE(when);
    auto& list = *settings_->collectionView;
    const auto& root = *settings_->view();
    ASSERT_TRUE(testsupport::spinUntil([&] { return list.frameForItem({0, 6}).has_value(); }, std::chrono::seconds(3)));
    const Box listBox = boxIn(list, root), title = boxIn(*settings_->titleLabel, root);
    EXPECT_NEAR(listBox.y, title.bottom() + 15, 1);
    EXPECT_NEAR(listBox.bottom(), root.height() - 10, 1) << "the list keeps the room below the title";
    int inkWidth = 0, inkHeight = 0;
    auto* titleLabel = dynamic_cast<Gtk::Label*>(&settings_->titleLabel->widget());
    titleLabel->get_layout()->get_pixel_size(inkWidth, inkHeight);
    EXPECT_NEAR(title.height, inkHeight, 1) << "\"Settings\" stretched";
    double previousBottom = listBox.y;
    for (int i = 0; i < 7; ++i) {
      SCOPED_TRACE(i);
      auto cell = row(i);
      ASSERT_NE(cell, nullptr);
      ASSERT_TRUE(cell->isShownOnScreen());
      const Box r = boxIn(*cell, root), panel = boxIn(*cell->insideView, root);
      EXPECT_NEAR(r.x, listBox.x, 0.5);
      EXPECT_NEAR(r.width, listBox.width, 0.5);
      EXPECT_NEAR(r.height, 50, 0.5);
      EXPECT_NEAR(r.y, previousBottom + 10, 0.5);
      EXPECT_LE(r.bottom(), listBox.bottom()) << "row below the list's visible part";
      previousBottom = r.bottom();
      EXPECT_NEAR(panel.x, r.x, 0.5);
      EXPECT_NEAR(panel.width, r.width, 0.5);
      EXPECT_NEAR(panel.height, r.height, 0.5);

      const Box icon = boxIn(*cell->image, root), text = boxIn(*cell->title, root);
      EXPECT_NEAR(fromLeading(icon, panel), 15, 0.5);
      EXPECT_NEAR(icon.width, 30, 0.5);
      EXPECT_NEAR(icon.centreY(), panel.centreY(), 0.5);
      EXPECT_NEAR(fromLeading(text, panel), 15 + 30 + 15, 0.5);
      EXPECT_NEAR(text.width, panel.width - 60 - 50, 0.5);
      EXPECT_NEAR(text.centreY(), icon.centreY(), 0.5);
      auto* label = dynamic_cast<Gtk::Label*>(&cell->title->widget());
      ASSERT_NE(label, nullptr);
      EXPECT_FALSE(label->get_layout()->is_ellipsized()) << cell->title->text();
      label->get_layout()->get_pixel_size(inkWidth, inkHeight);
      EXPECT_LE(inkHeight, text.height + 0.5);
      EXPECT_GT(inkWidth, 0);

      const auto& control = i == 0 ? static_cast<const ui::View&>(*cell->switchButton)
                                   : static_cast<const ui::View&>(*cell->nextImage);
      EXPECT_TRUE(control.isShownOnScreen());
      const Box c = boxIn(control, root);
      EXPECT_NEAR(fromLeading(c, panel) + c.width, panel.width - 15, 0.5) << "trailing control";
      if (i == 0) EXPECT_LE(c.width, 50.5) << "the switch takes its own width, at most 50";
      else EXPECT_NEAR(c.width, 30, 0.5);
      EXPECT_NEAR(c.centreY(), panel.centreY(), 0.5);
    }
  }
};

}  // namespace settingsdrawn
