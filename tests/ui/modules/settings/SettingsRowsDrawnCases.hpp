// Included after the fixture `SettingsRows` is declared.
#pragma once

namespace {

using namespace std::chrono_literals;

TEST_F(SettingsRows, StayDrawnAfterEveryReloadOfTheList) {
  open();
  expectRowsDrawn("on opening");
  EXPECT_FALSE(testsupport::snapshot(window(), rightToLeft() ? "settings-rows-rtl" : "settings-rows").empty());

  settings_->collectionView->reloadData();
  ASSERT_TRUE(testsupport::waitUntilStill(window()));
  expectRowsDrawn("after a reload in place");

  ASSERT_TRUE(settings_->collectionView->tapItem(1));
  auto guide = testsupport::waitForTop<GuideViewController>(window());
  ASSERT_NE(guide, nullptr);
  ASSERT_TRUE(testsupport::waitUntilStill(window()));
  ASSERT_TRUE(guide->backView->performTap());
  ASSERT_EQ(testsupport::waitForTop<SettingsViewController>(window()), settings_);
  ASSERT_TRUE(testsupport::waitUntilStill(window()));
  expectRowsDrawn("back from the guide");

  ASSERT_TRUE(row(0)->switchButton->toggle());
  auto pin = waitForPresented<PinViewController>();
  ASSERT_NE(pin, nullptr);
  ASSERT_TRUE(testsupport::waitUntilStill(window()));
  ASSERT_TRUE(pin->closeButton->tap());
  ASSERT_TRUE(waitUntilNothingPresented());
  ASSERT_TRUE(testsupport::waitUntilStill(window()));
  EXPECT_FALSE(row(0)->switchButton->isOn());
  expectRowsDrawn("after the PIN sheet's close button");
  EXPECT_FALSE(testsupport::snapshot(window(), rightToLeft() ? "settings-rows-rtl-after" : "settings-rows-after").empty());
}

// A layout request that reaches the screen while another page covers it, or
// while it slides back in, must not leave it laid out wrong.
TEST_F(SettingsRows, StayDrawnAfterALayoutRequestWhileCovered) {
  open();
  auto& screen = settings_->view()->widget();
  ASSERT_TRUE(settings_->collectionView->tapItem(1));
  auto guide = testsupport::waitForTop<GuideViewController>(window());
  ASSERT_NE(guide, nullptr);
  ASSERT_TRUE(testsupport::waitUntilStill(window()));
  screen.queue_resize();
  settings_->titleLabel->widget().queue_resize();
  settings_->collectionView->widget().queue_resize();
  row(3)->widget().queue_resize();
  row(3)->title->widget().queue_resize();
  ASSERT_TRUE(testsupport::waitUntilStill(window()));
  // The window is made smaller and larger again while the screen is covered.
  window().resize({375, 667});
  ASSERT_TRUE(testsupport::waitUntilStill(window()));
  window().resize({390, 844});
  ASSERT_TRUE(testsupport::waitUntilStill(window()));
  ASSERT_TRUE(guide->backView->performTap());
  screen.queue_resize();
  ASSERT_EQ(testsupport::waitForTop<SettingsViewController>(window()), settings_);
  ASSERT_TRUE(testsupport::waitUntilStill(window()));
  expectRowsDrawn("back from the guide after layout requests while covered");

  ASSERT_TRUE(row(0)->switchButton->toggle());
  auto pin = waitForPresented<PinViewController>();
  ASSERT_NE(pin, nullptr);
  ASSERT_TRUE(testsupport::waitUntilStill(window()));
  screen.queue_resize();
  ASSERT_TRUE(pin->closeButton->tap());
  ASSERT_TRUE(waitUntilNothingPresented());
  ASSERT_TRUE(testsupport::waitUntilStill(window()));
  expectRowsDrawn("after a layout request under the PIN sheet");

  // Later requests in view keep it right too, and so does a smaller window.
  screen.queue_resize();
  ASSERT_TRUE(testsupport::waitUntilStill(window()));
  expectRowsDrawn("after a layout request in view");
  window().resize({375, 667});
  ASSERT_TRUE(testsupport::waitUntilStill(window()));
  expectRowsDrawn("in a smaller window");
}

}  // namespace

namespace {

// The back control's chevron points back, towards the edge it sits at: left
// in English, right in Arabic; the rows' chevrons point the other way. The
// same on the guide's back control and once back from the guide.
TEST_F(SettingsRows, ChevronsPointTheirWay) {
  using testsupport::Pointing;
  const char* back = testsupport::toString(rightToLeft() ? Pointing::Right : Pointing::Left);
  const char* onward = testsupport::toString(rightToLeft() ? Pointing::Left : Pointing::Right);
  const std::string suffix = rightToLeft() ? "-rtl" : "";
  open();
  auto expectSettingsChevrons = [&](const std::string& name) {
    SCOPED_TRACE(name);
    auto shot = testsupport::snapshot(window(), name + suffix);
    ASSERT_FALSE(shot.empty());
    EXPECT_STREQ(toString(testsupport::chevronPointing(shot, window(), settings_->backView->backImage->widget())), back)
        << "back control";
    for (int i = 1; i < 7; ++i) {
      auto cell = row(i);
      ASSERT_NE(cell, nullptr);
      EXPECT_STREQ(toString(testsupport::chevronPointing(shot, window(), cell->nextImage->widget())), onward)
          << "row " << i;
    }
  };
  expectSettingsChevrons("settings-chevrons");

  ASSERT_TRUE(settings_->collectionView->tapItem(1));
  auto guide = testsupport::waitForTop<GuideViewController>(window());
  ASSERT_NE(guide, nullptr);
  auto shot = testsupport::snapshot(window(), "guide-chevron" + suffix);
  EXPECT_STREQ(toString(testsupport::chevronPointing(shot, window(), guide->backView->backImage->widget())), back)
      << "the guide's back control";
  ASSERT_TRUE(guide->backView->performTap());
  ASSERT_EQ(testsupport::waitForTop<SettingsViewController>(window()), settings_);
  expectSettingsChevrons("settings-chevrons-again");
}

}  // namespace
