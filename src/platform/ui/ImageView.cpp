/*
 * Shows an Image inside a Gtk::Picture. Every setter stores its state and calls refresh, which
 * chooses what the picture draws: symbols take the tint, or Color::label() when none is set. A
 * positive rounded radius prefers the texture built once by Image::rounded and falls back to
 * clipping the view's corners live when the image's contents change. A watch on the scale factor
 * rebuilds the rounded texture when the screen's pixels per point change.
 */
#include "platform/ui/ImageView.hpp"

#include <gtkmm.h>

#include <algorithm>

#include "platform/ui/Image.hpp"

namespace ui {

// The call keeps the Picture's content fit in step with the default in mode_.
ImageView::ImageView() : View(new Gtk::Picture()) {
  picture().set_can_shrink(true);
  setContentMode(ContentMode::ScaleToFill);
}

// The watch's lambda captures this, so it must not fire after the view is gone.
ImageView::~ImageView() { scaleWatch_.disconnect(); }

ImageView::ImageView(std::shared_ptr<Image> image) : ImageView() { setImage(std::move(image)); }

Gtk::Picture& ImageView::picture() const { return static_cast<Gtk::Picture&>(widget()); }

// The intrinsic size follows the new image's size, so it is recomputed.
void ImageView::setImage(std::shared_ptr<Image> image) {
  image_ = std::move(image);
  refresh();
  invalidateIntrinsicContentSize();
}

void ImageView::setTintColor(std::optional<Color> tint) {
  tint_ = tint;
  refresh();
}

void ImageView::setContentMode(ContentMode mode) {
  mode_ = mode;
  switch (mode) {
    case ContentMode::ScaleToFill: picture().set_content_fit(Gtk::ContentFit::FILL); break;
    case ContentMode::ScaleAspectFit: picture().set_content_fit(Gtk::ContentFit::CONTAIN); break;
    case ContentMode::ScaleAspectFill: picture().set_content_fit(Gtk::ContentFit::COVER); break;
    // SCALE_DOWN only shrinks a picture too large for the view; smaller ones keep their own size.
    case ContentMode::Center: picture().set_content_fit(Gtk::ContentFit::SCALE_DOWN); break;
  }
}

// Negative radii count as 0. The scale watch is connected once and kept even if the radius later
// drops to 0; refresh then skips rounding.
void ImageView::setRoundedPicture(double radius) {
  roundedRadius_ = std::max(0.0, radius);
  // A rounded picture is drawn for the screen's pixels per point.
  if (roundedRadius_ > 0 && !scaleWatch_.connected())
    scaleWatch_ = picture().property_scale_factor().signal_changed().connect([this] { refresh(); });
  refresh();
}

void ImageView::refresh() {
  if (!image_) {
    picture().set_paintable({});
    return;
  }
  // Only symbols get a tint; a picture gets nullopt, so Image::paintable returns its own colours.
  const auto tint = image_->isSymbol() ? std::optional(tint_.value_or(Color::label())) : std::nullopt;
  Glib::RefPtr<Gdk::Paintable> shown;
  if (roundedRadius_ > 0) shown = image_->rounded(roundedRadius_, picture().get_scale_factor(), tint);
  // A picture that changes by itself cannot be rounded once: it is clipped
  // as it is drawn.
  const bool clip = roundedRadius_ > 0 && !shown;
  // Clipping is touched only to turn it on or off, so corners set elsewhere survive. For example,
  // radius 8 on a changing paintable clips at 8; a later static image gets 0 and no clip.
  if (clip || clipsLive_) {
    setCornerRadius(clip ? roundedRadius_ : 0);
    setClipsToBounds(clip);
    clipsLive_ = clip;
  }
  picture().set_paintable(shown ? shown : image_->paintable(tint));
}

}  // namespace ui
