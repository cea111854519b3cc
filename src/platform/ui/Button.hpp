#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Font.hpp"
#include "platform/ui/View.hpp"

namespace Gtk {
class Button;
class Box;
class Label;
class Picture;
}  // namespace Gtk

namespace ui {

class Image;

// A push button: a title and/or an image, and actions run on a tap
// ("touch up inside"). Drawn flat; owners give colours, radius and font.
class Button : public View {
 public:
  Button();
  ~Button() override;

  void setTitle(const std::string& title);
  std::string title() const;
  void setTitleColor(Color color);
  Color titleColor() const { return titleColor_; }
  void setFont(const Font& font);
  const Font& font() const { return font_; }
  void setImage(const std::shared_ptr<Image>& image);
  std::shared_ptr<Image> image() const { return image_; }
  void setTintColor(Color color);
  // Space around the content.
  void setContentInsets(double top, double leading, double bottom, double trailing);
  // The button is never narrower than its title and insets: the title is
  // shown whole, never cut short.
  void sizeToFit();

  // A disabled button takes no taps and draws its image faded.
  void setEnabled(bool enabled);
  static constexpr double kDisabledImageOpacity = 0.4;
  bool isEnabled() const;

  void addAction(std::function<void()> action);
  // Test driver: a tap as a person would make it; false when the button is
  // disabled, hidden or does not take input.
  bool tap();
  bool performTap() override { return tap(); }

 protected:
  std::string styleDeclarations() const override;

 private:
  Gtk::Button& button() const;
  void runActions();
  void arrangeContent();

  Gtk::Box* box_ = nullptr;
  Gtk::Picture* picture_ = nullptr;
  Gtk::Label* label_ = nullptr;
  std::shared_ptr<Image> image_;
  std::vector<std::function<void()>> actions_;
  Font font_ = Font::system(17);
  Color titleColor_ = Color::systemBlue();
  std::optional<Color> tint_;
  std::string insets_ = "padding: 0;";
};

}  // namespace ui
