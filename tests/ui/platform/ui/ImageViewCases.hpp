// A round picture as drawn: round with soft edges where a square one shows
// its corners, the same colours inside, the picture that is set now rather
// than one drawn before, and drawn from one plain texture at the screen's
// pixels per point. Included by one test program per screen scale, after
// `kScale` (that program's pixels per point) is declared.
#pragma once
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Layout.hpp"
#include "support/display/Drivers.hpp"

namespace {

using namespace testsupport;

int distance(const Pixel& a, const Pixel& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

const Pixel kWhite{255, 255, 255, 255};

// What a widget's drawing is made of: the textures it draws, and whether any
// of it is drawn under a rounded clip.
struct Drawing {
  std::vector<Glib::RefPtr<Gdk::Texture>> textures;
  bool roundedClip = false;
};

void collect(GskRenderNode* node, Drawing& drawing) {
  if (!node) return;
  switch (gsk_render_node_get_node_type(node)) {
    case GSK_CONTAINER_NODE:
      for (guint i = 0; i < gsk_container_node_get_n_children(node); ++i)
        collect(gsk_container_node_get_child(node, i), drawing);
      break;
    case GSK_TRANSFORM_NODE: collect(gsk_transform_node_get_child(node), drawing); break;
    case GSK_CLIP_NODE: collect(gsk_clip_node_get_child(node), drawing); break;
    case GSK_ROUNDED_CLIP_NODE:
      drawing.roundedClip = true;
      collect(gsk_rounded_clip_node_get_child(node), drawing);
      break;
    case GSK_OPACITY_NODE: collect(gsk_opacity_node_get_child(node), drawing); break;
    case GSK_DEBUG_NODE: collect(gsk_debug_node_get_child(node), drawing); break;
    case GSK_TEXTURE_NODE:
      drawing.textures.push_back(Glib::wrap(gsk_texture_node_get_texture(node), true));
      break;
    default: break;
  }
}

Drawing drawingOf(const Gtk::Widget& widget) {
  GdkPaintable* paintable = gtk_widget_paintable_new(const_cast<GtkWidget*>(widget.gobj()));
  GtkSnapshot* snapshot = gtk_snapshot_new();
  gdk_paintable_snapshot(paintable, GDK_SNAPSHOT(snapshot), widget.get_width(), widget.get_height());
  GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
  Drawing drawing;
  collect(node, drawing);
  if (node) gsk_render_node_unref(node);
  g_object_unref(paintable);
  return drawing;
}

// One picture in two views side by side, 65 x 65 like the grid's icons, on
// white: rounded to a circle, and square.
class RoundPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    screen->view()->setBackgroundColor(ui::Color::white());
    for (const auto& [view, leading] : {std::pair{round, 40.0}, std::pair{square, 160.0}}) {
      screen->view()->addSubview(view);
      view->setContentMode(ui::ContentMode::ScaleAspectFit);
      view->makeConstraints([leading = leading](ui::ConstraintMaker& make) {
        make.top().equalToSuperview().offset(60);
        make.leading().equalToSuperview().offset(leading);
        make.width().equalTo(65);
        make.height().equalTo(65);
      });
    }
    round->setRoundedPicture(32.5);
    window = makeShownWindow(screen);
  }

  void show(const std::string& name) {
    auto image = ui::Image::named(name);
    ASSERT_TRUE(image) << name;
    round->setImage(image);
    square->setImage(image);
  }

  std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::ImageView> round = std::make_shared<ui::ImageView>();
  std::shared_ptr<ui::ImageView> square = std::make_shared<ui::ImageView>();
  std::unique_ptr<ui::Window> window;
};

TEST_F(RoundPicture, RoundWithSoftEdgesAndTheColoursOfThePictureSetNow) {
  ASSERT_EQ(round->widget().get_scale_factor(), kScale) << "the display does not have the scale this program needs";
  // Another picture, then the first again: each time what is set is drawn.
  for (const char* name : {"Telegram", "WhatsApp", "Telegram"}) {
    SCOPED_TRACE(name);
    show(name);
    const auto shot = snapshot(*window, std::string("round-picture-") + name);
    ASSERT_FALSE(shot.empty());
    const auto root = window->rootViewController()->view();
    const DrawnBox r = drawnBox(*round, *root), s = drawnBox(*square, *root);
    ASSERT_NEAR(r.width, 65, 0.5);
    ASSERT_NEAR(r.height, 65, 0.5);
    // Points given from each box's top left, compared at the same place in both.
    auto at = [&](const DrawnBox& box, double x, double y) {
      return pixelAt(shot, static_cast<int>(box.x + x), static_cast<int>(box.y + y));
    };
    // Just inside the rim, on the diagonals and the top: the picture's own colours.
    const std::pair<double, double> inside[] = {{12, 12}, {52, 12}, {12, 52}, {52, 52}, {32, 4}};
    for (const auto& [x, y] : inside) {
      const Pixel drawn = at(r, x, y), plain = at(s, x, y);
      EXPECT_GE(distance(drawn, kWhite), 60) << "nothing drawn at " << x << "," << y;
      EXPECT_LE(distance(drawn, plain), 30) << "another picture, or moved, at " << x << "," << y;
    }
    // The corners: white, where the square one shows its picture.
    const std::pair<double, double> corners[] = {{3, 3}, {61, 3}, {3, 61}, {61, 61}};
    for (const auto& [x, y] : corners) {
      EXPECT_GE(distance(at(s, x, y), kWhite), 60) << "the square picture leaves " << x << "," << y << " empty";
      EXPECT_LE(distance(at(r, x, y), kWhite), 12) << "a corner drawn at " << x << "," << y;
    }
    // Across the rim, 10 below the top, the edge blends into the white:
    // some pixel there is neither.
    int blended = 0;
    for (int x = 0; x < 32; ++x) {
      const Pixel drawn = at(r, x, 10), plain = at(s, x, 10);
      if (distance(drawn, kWhite) >= 20 && distance(drawn, plain) >= 20) ++blended;
    }
    EXPECT_GE(blended, 1) << "a jagged edge";
  }
}

TEST_F(RoundPicture, DrawnFromOnePlainTextureAtTheScreensPixels) {
  show("Telegram");
  ASSERT_TRUE(waitUntilStill(*window));
  const Drawing drawn = drawingOf(round->widget());
  EXPECT_FALSE(drawn.roundedClip) << "rounded live at every frame";
  ASSERT_EQ(drawn.textures.size(), 1u);
  EXPECT_EQ(drawn.textures[0]->get_width(), 65 * kScale);
  EXPECT_EQ(drawn.textures[0]->get_height(), 65 * kScale);
  // Shown again, and by another view: the same rendering, not a new one.
  show("WhatsApp");
  show("Telegram");
  auto other = std::make_shared<ui::ImageView>(ui::Image::named("Telegram"));
  other->setContentMode(ui::ContentMode::ScaleAspectFit);
  other->setRoundedPicture(32.5);
  screen->view()->addSubview(other);
  other->makeConstraints([](ui::ConstraintMaker& make) {
    make.top().equalToSuperview().offset(200);
    make.leading().equalToSuperview().offset(40);
    make.width().equalTo(65);
    make.height().equalTo(65);
  });
  ASSERT_TRUE(waitUntilStill(*window));
  for (const auto* view : {round.get(), other.get()}) {
    const Drawing again = drawingOf(view->widget());
    ASSERT_EQ(again.textures.size(), 1u);
    EXPECT_EQ(again.textures[0], drawn.textures[0]);
  }
}

}  // namespace
