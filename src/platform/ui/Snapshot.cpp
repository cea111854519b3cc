/*
 * Renders a widget into a PNG file: the widget is wrapped in a paintable and drawn over a white
 * rectangle into a fresh snapshot. The resulting render node is drawn to a texture by the renderer
 * of the widget's native surface, and that texture is saved.
 */
#include "platform/ui/Snapshot.hpp"

#include <gtkmm.h>

#include <cstdio>

namespace ui {

bool writeSnapshot(Gtk::Widget& widget, const std::filesystem::path& file) {
  const int width = widget.get_width();
  const int height = widget.get_height();
  auto* native = widget.get_native();
  // A widget with no allocation yet, or not inside a native surface, has nothing to draw and no
  // renderer to draw with.
  if (width <= 0 || height <= 0 || !native) {
    std::fprintf(stderr, "snapshot: %s has no size yet\n", file.c_str());
    return false;
  }
  std::error_code error;
  // Failure is only captured here; the PNG save then reports it by returning false.
  std::filesystem::create_directories(file.parent_path(), error);

  GdkPaintable* paintable = gtk_widget_paintable_new(widget.gobj());
  GtkSnapshot* snapshot = gtk_snapshot_new();
  // White under everything, as the window's own background would be.
  GdkRGBA white{1, 1, 1, 1};
  graphene_rect_t bounds;
  graphene_rect_init(&bounds, 0, 0, width, height);
  gtk_snapshot_append_color(snapshot, &white, &bounds);
  gdk_paintable_snapshot(paintable, GDK_SNAPSHOT(snapshot), width, height);
  GskRenderNode* node = gtk_snapshot_free_to_node(snapshot);
  bool ok = false;
  if (node) {
    GskRenderer* renderer = gtk_native_get_renderer(native->gobj());
    // The texture covers exactly the bounds, so a 390 by 844 widget gives a 390 by 844 image.
    GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &bounds);
    ok = gdk_texture_save_to_png(texture, file.c_str());
    g_object_unref(texture);
    gsk_render_node_unref(node);
  }
  g_object_unref(paintable);
  return ok;
}

}  // namespace ui
