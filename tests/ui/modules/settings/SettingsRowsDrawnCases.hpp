// Included after the fixture `SettingsRows` is declared.
#pragma once

namespace {

using namespace std::chrono_literals;

TEST_F(SettingsRows, StayDrawnAfterEveryReloadOfTheList) {
  open();
  expectRowsDrawn("on opening");
  EXPECT_FALSE(testsupport::snapshot(window(), rightToLeft() ? "settings-rows-rtl" : "settings-rows").empty());

  settings_->collectionView->reloadData();
  testsupport::settle(200ms);
  expectRowsDrawn("after a reload in place");

  ASSERT_TRUE(settings_->collectionView->tapItem(1));
  auto guide = testsupport::waitForTop<GuideViewController>(window());
  ASSERT_NE(guide, nullptr);
  testsupport::settle(200ms);
  ASSERT_TRUE(guide->backView->performTap());
  ASSERT_EQ(testsupport::waitForTop<SettingsViewController>(window()), settings_);
  testsupport::settle(500ms);
  expectRowsDrawn("back from the guide");

  ASSERT_TRUE(row(0)->switchButton->toggle());
  auto pin = waitForPresented<PinViewController>();
  ASSERT_NE(pin, nullptr);
  testsupport::settle(300ms);
  ASSERT_TRUE(pin->closeButton->tap());
  ASSERT_TRUE(waitUntilNothingPresented());
  testsupport::settle(300ms);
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
