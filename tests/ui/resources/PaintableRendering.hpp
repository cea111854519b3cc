#pragma once
// Renders paintables and colours off-screen into textures and PNG files, with
// the same cairo renderer that CI uses for snapshots.
#include <gtk/gtk.h>
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace rendering {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct NodeUnref {
  void operator()(GskRenderNode* node) const { gsk_render_node_unref(node); }
};
template <typename T>
using Owned = std::unique_ptr<T, ObjectUnref>;

// A cairo renderer without a surface, realised once for the test process.
inline GskRenderer* renderer() {
  static GskRenderer* shared = [] {
    GskRenderer* made = gsk_cairo_renderer_new();
    gsk_renderer_realize(made, nullptr, nullptr);
    return made;
  }();
  return shared;
}

// Draws whatever `draw` puts into a snapshot on white, at width x height.
inline Owned<GdkTexture> render(int width, int height, const std::function<void(GtkSnapshot*)>& draw) {
  GtkSnapshot* snapshot = gtk_snapshot_new();
  graphene_rect_t bounds;
  graphene_rect_init(&bounds, 0, 0, width, height);
  GdkRGBA white{1, 1, 1, 1};
  gtk_snapshot_append_color(snapshot, &white, &bounds);
  draw(snapshot);
  std::unique_ptr<GskRenderNode, NodeUnref> node(gtk_snapshot_free_to_node(snapshot));
  return Owned<GdkTexture>(gsk_renderer_render_texture(renderer(), node.get(), &bounds));
}

inline Owned<GdkTexture> renderPaintable(const Glib::RefPtr<Gdk::Paintable>& paintable, int width, int height) {
  return render(width, height, [&](GtkSnapshot* snapshot) {
    gdk_paintable_snapshot(paintable->gobj(), GDK_SNAPSHOT(snapshot), width, height);
  });
}

struct Pixel {
  int red, green, blue, alpha;
};

// Reads one pixel (straight, not premultiplied) of a texture.
inline Pixel pixelAt(GdkTexture* texture, int x, int y) {
  const int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
  std::vector<guchar> data(static_cast<size_t>(width) * height * 4);
  gdk_texture_download(texture, data.data(), width * 4);  // cairo ARGB32, premultiplied
  const guchar* p = &data[(static_cast<size_t>(y) * width + x) * 4];
  const int alpha = p[3];
  auto straight = [alpha](int value) { return alpha ? value * 255 / alpha : 0; };
  return {straight(p[2]), straight(p[1]), straight(p[0]), alpha};
}

// Counts pixels that differ from white: how much a drawing covers.
inline int inkedPixels(GdkTexture* texture) {
  const int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
  std::vector<guchar> data(static_cast<size_t>(width) * height * 4);
  gdk_texture_download(texture, data.data(), width * 4);
  int count = 0;
  for (size_t i = 0; i < data.size(); i += 4) {
    if (data[i] < 240 || data[i + 1] < 240 || data[i + 2] < 240) ++count;
  }
  return count;
}

inline std::filesystem::path snapshotFolder() {
  const char* folder = std::getenv("BRINDLECOVE_SNAPSHOT_DIR");
  return folder && *folder ? std::filesystem::path(folder) : std::filesystem::temp_directory_path() / "snapshots";
}

}  // namespace rendering
