#include "platform/ui/ImageView.hpp"

#include <gtkmm.h>

#include "platform/ui/Image.hpp"

namespace ui {

ImageView::ImageView() : View(new Gtk::Picture()) {
  picture().set_can_shrink(true);
  setContentMode(ContentMode::ScaleToFill);
}

ImageView::ImageView(std::shared_ptr<Image> image) : ImageView() { setImage(std::move(image)); }

Gtk::Picture& ImageView::picture() const { return static_cast<Gtk::Picture&>(widget()); }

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
    case ContentMode::Center: picture().set_content_fit(Gtk::ContentFit::SCALE_DOWN); break;
  }
}

void ImageView::refresh() {
  if (!image_) {
    picture().set_paintable({});
    return;
  }
  picture().set_paintable(image_->isSymbol() ? image_->paintable(tint_ ? tint_ : std::optional(Color::label()))
                                             : image_->paintable());
}

}  // namespace ui
