/*
 * Draws a blurred, tinted copy of another view's rendering for BlurView. setBlurredView wraps that
 * view's widget in a WidgetPaintable and passes it to watch, which redraws the canvas whenever the
 * paintable's contents change; each snapshot then draws it blurred at that view's offset, under a
 * tint chosen by style.
 */
#include "platform/ui/BlurView.hpp"

#include <gtkmm.h>

namespace ui {

class BlurCanvas : public Gtk::Widget {
 public:
  explicit BlurCanvas(BlurView& owner) : Glib::ObjectBase("BrindlecoveBlurView"), owner_(owner) {}
  // An empty paintable disconnects the handler, so the paintable stops queuing draws on this
  // widget.
  ~BlurCanvas() override { watch({}); }

  void watch(Glib::RefPtr<Gtk::WidgetPaintable> paintable) {
    // The old handler goes before the paintable is replaced, keeping one connection at most.
    if (paintable_ && invalidated_) g_signal_handler_disconnect(paintable_->gobj(), invalidated_);
    invalidated_ = 0;
    paintable_ = std::move(paintable);
    // Redraw whenever what lies behind changes.
    if (paintable_)
      invalidated_ = g_signal_connect_swapped(paintable_->gobj(), "invalidate-contents",
                                              G_CALLBACK(gtk_widget_queue_draw), gobj());
    queue_draw();
  }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
    const int width = get_width(), height = get_height();
    auto* s = snapshot->gobj();
    graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(width), static_cast<float>(height));
    gtk_snapshot_push_clip(s, &bounds);
    auto behind = owner_.behind_.lock();
    if (paintable_ && behind && behind->widget().get_mapped()) {
      double x = 0, y = 0;
      // Places the behind view's origin in this canvas's coordinates: a canvas at y 300 over a
      // view at y 0 gets y = -300.
      behind->widget().translate_coordinates(*this, 0, 0, x, y);
      gtk_snapshot_push_blur(s, owner_.blurRadius());
      gtk_snapshot_save(s);
      graphene_point_t origin = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y));
      gtk_snapshot_translate(s, &origin);
      gdk_paintable_snapshot(GDK_PAINTABLE(paintable_->gobj()), s, behind->widget().get_width(),
                             behind->widget().get_height());
      gtk_snapshot_restore(s);
      gtk_snapshot_pop(s);
    }
    // The frosted tint over the blur.
    GdkRGBA tint = owner_.style_ == BlurStyle::Light ? GdkRGBA{1, 1, 1, 0.3f} : GdkRGBA{0.97f, 0.97f, 0.97f, 0.5f};
    gtk_snapshot_append_color(s, &tint, &bounds);
    gtk_snapshot_pop(s);
  }

 private:
  BlurView& owner_;
  Glib::RefPtr<Gtk::WidgetPaintable> paintable_;
  gulong invalidated_ = 0;
};

BlurView::BlurView(BlurStyle style) : View(new BlurCanvas(*this)), style_(style) {
  // The canvas takes no pointer input; clicks go past it.
  widget().set_can_target(false);
}

// The constructor hands View a BlurCanvas, so the widget is one.
BlurCanvas& BlurView::canvas() const { return static_cast<BlurCanvas&>(widget()); }

void BlurView::setBlurredView(const std::shared_ptr<View>& behind) {
  behind_ = behind;
  canvas().watch(behind ? Gtk::WidgetPaintable::create(behind->widget()) : Glib::RefPtr<Gtk::WidgetPaintable>());
}

}  // namespace ui
