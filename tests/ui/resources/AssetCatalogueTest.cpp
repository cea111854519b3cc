// Every picture, symbol and colour the screens name is packaged and draws;
// the whole catalogue is written to one contact sheet for review.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/services/core/Bundle.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Color.hpp"
#include "ui/resources/PaintableRendering.hpp"

namespace {

// The pictures the screens reach by name, with their size in points.
struct Picture {
  // The asset name as passed to ui::Image::named and as reported back by name().
  const char* name;
  // The expected size in points, which is also the size each picture is rendered at in the drawing
  // check.
  int width, height;
};

// Builds the full list on each call: the fixed pictures first, then the service icons, each 120 by
// 120.
std::vector<Picture> pictures() {
  std::vector<Picture> list = {
      {"Logo", 200, 200},
      {"gear", 30, 30},
      {"cross", 30, 30},
      {"CloseButton", 30, 30},
      {"mainImage", 240, 220},
      {"firstBackgraundImage", 390, 844},
      {"secondBackgraundImage", 390, 844},
      {"welcomeTourItem1", 390, 420},
      {"welcomeTourItem2", 390, 420},
      {"welcomeTourItem3", 390, 420},
      {"step1", 145, 130},
      {"step2", 145, 130},
      {"step3", 145, 130},
      {"nextRight", 30, 30},
      {"key", 30, 30},
      {"questionMark", 30, 30},
      {"Share", 30, 30},
      {"Support", 30, 30},
      {"Star", 30, 30},
      {"Terms", 30, 30},
  };
  // The service icons share one size, so they are appended in a loop rather than listed with their
  // sizes.
  for (const char* icon : {"Insta", "FaceBook", "Twitter", "VK", "Telegram", "WhatsApp", "Tik-Tak", "Pinterest",
                           "Gmail", "LinkedIn", "Snapchat", "Reddit", "Messenger", "Tinder", "Tumblr", "Skype", "QQ",
                           "Viber", "Kakao", "Baidu", "Zalo", "FourSquare", "MeetUp", "Uber"}) {
    list.push_back({icon, 120, 120});
  }
  return list;
}

// System symbol names, which must load through systemNamed and not through named.
const char* const kSymbols[] = {"chevron.left",           "chevron.right", "chevron.backward", "chevron.forward",
                                "arrow.counterclockwise", "pencil",        "trash"};

TEST(AssetCatalogue, EveryPictureIsPackagedAtItsSizeAndDraws) {
  for (const auto& picture : pictures()) {
    auto image = ui::Image::named(picture.name);
    ASSERT_NE(image, nullptr) << picture.name;
    EXPECT_EQ(image->name(), picture.name);
    EXPECT_FALSE(image->isSymbol()) << picture.name;
    EXPECT_EQ(image->width(), picture.width) << picture.name;
    EXPECT_EQ(image->height(), picture.height) << picture.name;
    // Renders at catalogue size on white and requires more than a fiftieth of the pixels to be
    // inked; for a 30 by 30 icon that means more than 18 of its 900 pixels.
    auto drawn = rendering::renderPaintable(image->paintable(), picture.width, picture.height);
    EXPECT_GT(rendering::inkedPixels(drawn.get()), picture.width * picture.height / 50) << picture.name;
  }
}

TEST(AssetCatalogue, SymbolsAreSeparateFromPictures) {
  for (const char* name : kSymbols) {
    auto symbol = ui::Image::systemNamed(name);
    ASSERT_NE(symbol, nullptr) << name;
    EXPECT_TRUE(symbol->isSymbol()) << name;
    // A symbol name must not also resolve as a packaged picture.
    EXPECT_EQ(ui::Image::named(name), nullptr) << name << " is not an asset";
  }
  // Lookups do not cross over: an asset name is not a symbol.
  EXPECT_EQ(ui::Image::systemNamed("gear"), nullptr);
  EXPECT_EQ(ui::Image::systemNamed("no.such.symbol"), nullptr);
  EXPECT_EQ(ui::Image::named(""), nullptr);
  // Empty names and names that climb out of the image folder find nothing.
  EXPECT_EQ(ui::Image::named("../Info"), nullptr);
}

TEST(AssetCatalogue, SymbolsTakeTheTintColour) {
  auto trash = ui::Image::systemNamed("trash");
  ASSERT_TRUE(trash);
  // Tinted paintables are kept per colour: the same tint gives the same object, another tint gives
  // a different one, and no tint gives the plain paintable.
  auto red = trash->paintable(ui::Color::systemRed());
  EXPECT_EQ(red, trash->paintable(ui::Color::systemRed())) << "the recolouring is kept";
  EXPECT_NE(red, trash->paintable(ui::Color::systemBlue()));
  EXPECT_EQ(trash->paintable(std::nullopt), trash->paintable());

  struct Case {
    std::optional<ui::Color> tint;
    int red, green, blue;
  } cases[] = {{std::nullopt, 0, 0, 0}, {ui::Color::systemRed(), 255, 59, 48}, {ui::Color::systemBlue(), 0, 122, 255}};
  for (const auto& c : cases) {
    auto drawn = rendering::renderPaintable(trash->paintable(c.tint), 72, 72);
    // The lid's line runs across the picture at a quarter of its height.
    auto pixel = rendering::pixelAt(drawn.get(), 36, 19);
    EXPECT_NEAR(pixel.red, c.red, 24);
    EXPECT_NEAR(pixel.green, c.green, 24);
    EXPECT_NEAR(pixel.blue, c.blue, 24);
  }

  // Pictures keep their own colours whatever the tint.
  auto cross = ui::Image::named("cross");
  // Tinting a picture asset gives back the same untinted paintable.
  EXPECT_EQ(cross->paintable(ui::Color::systemRed()), cross->paintable());
}

TEST(AssetCatalogue, ContactSheetOfEveryPictureAndColour) {
  auto colours = nlohmann::json::parse(*services::Bundle::main()->resourceData("assets/colors.json"));
  const auto list = pictures();
  constexpr int kCell = 130, kColumns = 8, kArt = 96;
  // Rows are rounded up, and pictures and symbols share one 8-column grid: 44 pictures plus 7
  // symbols make 51 cells, so (51 + 7) / 8 gives 7 rows.
  const int imageRows = static_cast<int>((list.size() + std::size(kSymbols) + kColumns - 1) / kColumns);
  // Colours get their own rows below the images, also rounded up to whole rows.
  const int colourRows = static_cast<int>((colours.size() + kColumns - 1) / kColumns);
  // The sheet is 130 × 8 = 1040 points wide and one 130-point cell tall per row.
  const int width = kCell * kColumns, height = kCell * (imageRows + colourRows);

  // Draws centred text, ellipsised in the middle, 6 points narrower than a cell and set 3 points
  // in; each call creates and frees its own Pango context, layout and font description.
  auto caption = [](GtkSnapshot* snapshot, const std::string& text, double x, double y) {
    auto* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    auto* layout = pango_layout_new(context);
    pango_layout_set_text(layout, text.c_str(), -1);
    auto* font = pango_font_description_from_string("Sans 9");
    pango_layout_set_font_description(layout, font);
    // Pango widths are in Pango units, hence the scale factor.
    pango_layout_set_width(layout, (kCell - 6) * PANGO_SCALE);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
    graphene_point_t at = GRAPHENE_POINT_INIT(static_cast<float>(x + 3), static_cast<float>(y));
    gtk_snapshot_save(snapshot);
    gtk_snapshot_translate(snapshot, &at);
    GdkRGBA ink{0.2f, 0.2f, 0.2f, 1};
    gtk_snapshot_append_layout(snapshot, layout, &ink);
    gtk_snapshot_restore(snapshot);
    pango_font_description_free(font);
    g_object_unref(layout);
    g_object_unref(context);
  };

  int drawnImages = 0;
  auto sheet = rendering::render(width, height, [&](GtkSnapshot* snapshot) {
    int index = 0;
    // The cell index advances even when an image is missing, so a missing asset leaves a blank
    // cell instead of shifting the rest; only drawn images count toward drawnImages.
    auto place = [&](const std::shared_ptr<ui::Image>& image, const std::string& label) {
      const double x = (index % kColumns) * kCell, y = (index / kColumns) * kCell;
      ++index;
      if (!image) return;
      const double scale = std::min(kArt / image->width(), kArt / image->height());
      const double w = image->width() * scale, h = image->height() * scale;
      graphene_point_t at = GRAPHENE_POINT_INIT(static_cast<float>(x + (kCell - w) / 2), static_cast<float>(y + 6));
      gtk_snapshot_save(snapshot);
      gtk_snapshot_translate(snapshot, &at);
      // Symbols are drawn in the label colour and pictures with no tint.
      gdk_paintable_snapshot(image->paintable(image->isSymbol() ? std::optional(ui::Color::label()) : std::nullopt)->gobj(),
                             GDK_SNAPSHOT(snapshot), w, h);
      gtk_snapshot_restore(snapshot);
      caption(snapshot, label, x, y + kArt + 12);
      ++drawnImages;
    };
    for (const auto& picture : list) place(ui::Image::named(picture.name), picture.name);
    for (const char* symbol : kSymbols) place(ui::Image::systemNamed(symbol), std::string("symbol ") + symbol);

    // Colours restart the index and are offset by imageRows, so they begin on the row after the
    // last image.
    index = 0;
    for (const auto& [name, value] : colours.items()) {
      const double x = (index % kColumns) * kCell, y = (imageRows + index / kColumns) * kCell;
      ++index;
      auto colour = ui::Color::named(name);
      // Each catalogue key must resolve through ui::Color::named.
      ASSERT_TRUE(colour) << name;
      GdkRGBA rgba{static_cast<float>(colour->red), static_cast<float>(colour->green),
                   static_cast<float>(colour->blue), static_cast<float>(colour->alpha)};
      GdkRGBA edge{0.75f, 0.75f, 0.75f, 1};
      // The grey frame is painted first and is one point larger than the swatch on every side,
      // leaving a one-point border.
      graphene_rect_t frame = GRAPHENE_RECT_INIT(static_cast<float>(x + 16), static_cast<float>(y + 5), kArt + 2, kArt - 18);
      graphene_rect_t swatch = GRAPHENE_RECT_INIT(static_cast<float>(x + 17), static_cast<float>(y + 6), kArt, kArt - 20);
      gtk_snapshot_append_color(snapshot, &edge, &frame);
      gtk_snapshot_append_color(snapshot, &rgba, &swatch);
      // The caption shows the colour's name and its light value string from the catalogue.
      caption(snapshot, name + " " + value["light"].get<std::string>(), x, y + kArt - 8);
    }
  });
  // Every picture and symbol must have been found and drawn.
  EXPECT_EQ(drawnImages, static_cast<int>(list.size() + std::size(kSymbols)));

  auto file = rendering::snapshotFolder() / "asset-catalogue.png";
  std::filesystem::create_directories(file.parent_path());
  // Writes the sheet under snapshotFolder, then reads it back to check the file holds an image of
  // the full size.
  ASSERT_TRUE(gdk_texture_save_to_png(sheet.get(), file.c_str())) << file;
  auto reread = Gdk::Texture::create_from_filename(file.string());
  EXPECT_EQ(reread->get_width(), width);
  EXPECT_EQ(reread->get_height(), height);
  std::printf("contact sheet: %s\n", file.c_str());
}

}  // namespace
