/*
 * Checks that ColorAsset looks up its colour lazily and only once, that each Assets colour
 * constant reads its own catalogue entry, and that the shipped palette suits each colour's role.
 * It also checks how ui::Color::named parses catalogue text and that a missing colour ends the
 * process with its name. Catalogue edits go through BundleEdits, which replaces the main bundle.
 * The death tests use the threadsafe style, which re-runs the test binary for the statement that
 * is meant to die.
 */
#include "resources/ColorAsset.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/Color.hpp"
#include "resources/Assets.hpp"
#include "ui/resources/BundleEdits.hpp"

namespace {

using ::testing::HasSubstr;

TEST(ColorAsset, AsksTheCatalogueOnceAndKeepsTheColour) {
  int asked = 0;
  ColorAsset asset("Tint", [&](const std::string& name) -> std::optional<ui::Color> {
    ++asked;
    EXPECT_EQ(name, "Tint");
    // A later lookup would give a different colour, so a second call would show up in the value as
    // well as in the count.
    return asked == 1 ? ui::Color::rgb(1, 2, 3) : ui::Color::rgb(9, 9, 9);
  });
  EXPECT_EQ(asked, 0) << "nothing is loaded before the first read";
  EXPECT_EQ(asset.color(), ui::Color::rgb(1, 2, 3));
  EXPECT_EQ(asset.color(), ui::Color::rgb(1, 2, 3));
  EXPECT_EQ(asked, 1);
}

struct Accessor {
  // Returns a reference to the one shared constant for that colour.
  ColorAsset& (*asset)();
  const char* name;
};

const Accessor kAccessors[] = {
    {&Assets::AppCellTextColor, "AppCellTextColor"}, {&Assets::Background, "Background"},
    {&Assets::Button, "Button"},                     {&Assets::ContentViewColor, "ContentViewColor"},
    {&Assets::GreenLabel, "GreenLabel"},             {&Assets::PinBackgraund, "PinBackgraund"},
    {&Assets::RedLabel, "RedLabel"},                 {&Assets::TextField, "TextField"},
    {&Assets::TopCellColor, "TopCellColor"},         {&Assets::TopCellTextColor, "TopCellTextColor"},
    {&Assets::cell, "cell"},
};

TEST(Assets, EveryColourConstantReadsItsCatalogueEntry) {
  for (const auto& accessor : kAccessors) {
    ColorAsset& asset = accessor.asset();
    EXPECT_EQ(asset.name, accessor.name);
    // Two calls hand back the same object.
    EXPECT_EQ(&asset, &accessor.asset()) << "one constant per name";
    auto catalogued = ui::Color::named(accessor.name);
    ASSERT_TRUE(catalogued) << accessor.name;
    EXPECT_EQ(asset.color(), *catalogued) << accessor.name;
  }
}

TEST(Assets, ThePaletteFitsTheColoursRoles) {
  // True when the given channel exceeds every other channel by at least 0.15.
  auto dominant = [](const ui::Color& c, double ui::Color::*channel) {
    double value = c.*channel;
    for (double ui::Color::*other : {&ui::Color::red, &ui::Color::green, &ui::Color::blue}) {
      if (other != channel && c.*other + 0.15 > value) return false;
    }
    return true;
  };
  EXPECT_TRUE(dominant(Assets::Button().color(), &ui::Color::blue));
  EXPECT_TRUE(dominant(Assets::GreenLabel().color(), &ui::Color::green));
  EXPECT_TRUE(dominant(Assets::RedLabel().color(), &ui::Color::red));
  for (auto* grey : {&Assets::TextField, &Assets::TopCellColor, &Assets::Background, &Assets::cell}) {
    const auto& c = grey().color();
    // A channel spread under 0.1 means grey; a sum over 2.4 means an average above 0.8.
    EXPECT_LT(std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue}), 0.1) << grey().name;
    EXPECT_GT(c.red + c.green + c.blue, 2.4) << grey().name << " is a light surface";
  }
  // Text must stand out on its chip and on the screen.
  EXPECT_LT(Assets::TopCellTextColor().color().red + 0.4, Assets::TopCellColor().color().red);
  EXPECT_LT(Assets::AppCellTextColor().color().red + 0.4, Assets::Background().color().red);
}

TEST(ColorNamed, OnlyWellFormedLightValuesAreColours) {
  struct Case {
    const char* catalogue;
    // An empty value means the catalogue text must yield no colour.
    std::optional<ui::Color> expected;
  } cases[] = {
      {R"({"X": {"light": "#FF0000"}})", ui::Color::rgb(255, 0, 0)},
      {R"({"X": {"light": "#00FF0080"}})", ui::Color::rgb(0, 255, 0, 128 / 255.0)},
      {R"({"X": {"dark": "#FF0000"}})", std::nullopt},
      {R"({"X": {"light": "red"}})", std::nullopt},
      {R"({"X": "#FF0000"})", std::nullopt},
      {R"({"Y": {"light": "#FF0000"}})", std::nullopt},
      {"not json", std::nullopt},
  };
  // Each case replaces the whole catalogue: the alpha byte 80 gives 128/255, while a missing light
  // key, a non-hex value, a bare string, another name or unparseable text each give no colour.
  for (const auto& c : cases) {
    bundleedits::installWithColors(c.catalogue);
    EXPECT_EQ(ui::Color::named("X"), c.expected) << c.catalogue;
  }
  // The shipped bundle is restored before the unknown-name lookup.
  bundleedits::restore();
  EXPECT_EQ(ui::Color::named("NoSuchColour"), std::nullopt);
}

class ColorAssetDeath : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ColorAssetDeath, AMissingColourStopsWithItsName) {
  // The message must end with a full stop and a newline; the dot is escaped because the pattern is
  // a regex.
  EXPECT_DEATH(ColorAsset("NoSuchColour").color(), "Unable to load color asset named NoSuchColour\\.\n");
}

TEST_F(ColorAssetDeath, AMissingButtonColourStopsAtItsFirstRead) {
  // The bundle edit runs inside the dying statement, so the parent process keeps the shipped
  // bundle.
  EXPECT_DEATH(
      {
        bundleedits::installWithoutColor("Button");
        Assets::Button().color();
      },
      "Unable to load color asset named Button\\.");
}

}  // namespace
