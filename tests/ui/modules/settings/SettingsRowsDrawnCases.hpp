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

}  // namespace
