#pragma once
#include <memory>
#include <optional>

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

  void setImage(std::shared_ptr<Image> image);
  std::shared_ptr<Image> image() const { return image_; }
  // Symbols are drawn in the tint colour.
  void setTintColor(std::optional<Color> tint);
  std::optional<Color> tintColor() const { return tint_; }
  void setContentMode(ContentMode mode);
  ContentMode contentMode() const { return mode_; }

 private:
  Gtk::Picture& picture() const;
  void refresh();

  std::shared_ptr<Image> image_;
  std::optional<Color> tint_;
  ContentMode mode_ = ContentMode::ScaleToFill;
};

}  // namespace ui
