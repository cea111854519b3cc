#pragma once
#include <memory>
#include <optional>

#include <sigc++/connection.h>

#include "platform/ui/View.hpp"

namespace Gtk {
class Picture;
}

namespace ui {

class Image;

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center };

class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(std::shared_ptr<Image> image);
  ~ImageView() override;

  void setImage(std::shared_ptr<Image> image);
  std::shared_ptr<Image> image() const { return image_; }
  // Symbols are drawn in the tint colour.
  void setTintColor(std::optional<Color> tint);
  std::optional<Color> tintColor() const { return tint_; }
  void setContentMode(ContentMode mode);
  ContentMode contentMode() const { return mode_; }
  // Draws the picture with its corners rounded by `radius` (half its side:
  // a round icon), smooth-edged; 0 for square corners. The rounded picture
  // is made once for each image, drawn size and scale factor and shared by
  // every view that shows it, so a frame draws a plain picture instead of
  // clipping one: what a grid of icons redrawn on every change needs.
  void setRoundedPicture(double radius);
  double roundedPictureRadius() const { return roundedRadius_; }

 private:
  Gtk::Picture& picture() const;
  void refresh();

  std::shared_ptr<Image> image_;
  std::optional<Color> tint_;
  ContentMode mode_ = ContentMode::ScaleToFill;
  double roundedRadius_ = 0;
  bool clipsLive_ = false;
  sigc::connection scaleWatch_;
};

}  // namespace ui
