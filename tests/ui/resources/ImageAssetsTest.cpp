/*
 * Checks how image lookups fail when a file is gone: Assets::loadImage stops with a message naming
 * the asset, ui::Image::named returns null, and an AssetSymbols resource aborts without that
 * message. It also checks the tour resources' names, and that repeated loads share one image and
 * paintable until the bundle changes. Bundle edits come from BundleEdits and are undone with
 * restore.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/Image.hpp"
#include "resources/AssetSymbols.hpp"
#include "resources/Assets.hpp"
#include "ui/resources/BundleEdits.hpp"
#include "ui/resources/PaintableRendering.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ImageAssetsDeath : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ImageAssetsDeath, AMissingAccessorImageStopsWithItsName) {
  EXPECT_DEATH(Assets::loadImage("NoSuchImage"), "Unable to load image asset named NoSuchImage\\.\n");
}

TEST_F(ImageAssetsDeath, TheTitleSheetsCloseButtonStopsWhereThePinSheetsGoesOn) {
  EXPECT_DEATH(
      {
        bundleedits::installWithoutFile("assets/images/CloseButton.svg");
        Assets::loadImage("CloseButton");
      },
      "Unable to load image asset named CloseButton\\.");

  // Outside a death statement, the same missing file makes named return null instead of ending the
  // process, and restore brings the picture back.
  bundleedits::installWithoutFile("assets/images/CloseButton.svg");
  EXPECT_EQ(ui::Image::named("CloseButton"), nullptr);
  bundleedits::restore();
  EXPECT_NE(ui::Image::named("CloseButton"), nullptr);
}

TEST_F(ImageAssetsDeath, AMissingTourPictureStopsWithoutAMessageOfOurs) {
  // Only the abort signal is required, and the output must not contain the loadImage message.
  EXPECT_EXIT(
      {
        bundleedits::installWithoutFile("assets/images/welcomeTourItem2.svg");
        AssetSymbols::welcomeTourItem2().image();
      },
      ::testing::KilledBySignal(SIGABRT), Not(HasSubstr("Unable to load")));
}

TEST(AssetSymbols, TourPicturesLoadUnderTheirNames) {
  const ImageResource* resources[] = {&AssetSymbols::welcomeTourItem1(), &AssetSymbols::welcomeTourItem2(),
                                      &AssetSymbols::welcomeTourItem3()};
  for (int i = 0; i < 3; ++i) {
    // Expected names are built from the index: welcomeTourItem1 to welcomeTourItem3.
    EXPECT_EQ(resources[i]->name, "welcomeTourItem" + std::to_string(i + 1));
    auto image = resources[i]->image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->name(), resources[i]->name);
    EXPECT_FALSE(image->isSymbol());
  }
}

// A grid of a hundred cells shows the same few icons again and again: each
// is drawn from its file once, and a changed bundle is read afresh.
TEST(Assets, EachPictureIsDrawnOnceForItsBundle) {
  auto first = Assets::loadImage("nextRight");
  auto second = Assets::loadImage("nextRight");
  ASSERT_TRUE(first && second);
  // Both loads return one shared image object.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->paintable(), second->paintable());
  bundleedits::installWithoutFile("assets/images/nextRight.svg");
  // Hiding the file takes effect at once, so a kept picture does not outlive the bundle it was
  // read from.
  EXPECT_EQ(ui::Image::named("nextRight"), nullptr);
  bundleedits::restore();
  auto again = ui::Image::named("nextRight");
  ASSERT_NE(again, nullptr);
  // The reloaded picture has the same size as the first one.
  EXPECT_EQ(again->width(), first->width());
}

}  // namespace
