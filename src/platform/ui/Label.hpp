#pragma once
#include <string>

#include "platform/ui/Font.hpp"
#include "platform/ui/View.hpp"

namespace Gtk {
class Label;
}

namespace ui {

// Natural and justified follow the writing direction; left and right do not.
enum class TextAlignment { Natural, Left, Center, Right, Justified };

class Label : public View {
 public:
  Label();
  explicit Label(const std::string& text);

  void setText(const std::string& text);
  std::string text() const;
  void setFont(const Font& font);
  const Font& font() const { return font_; }
  void setTextColor(Color color);
  Color textColor() const { return textColor_; }
  void setTextAlignment(TextAlignment alignment);
  TextAlignment textAlignment() const { return alignment_; }
  // 0 means as many lines as the text needs.
  void setNumberOfLines(int lines);
  int numberOfLines() const { return lines_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  // With the above: how far the text may shrink to fit its width (and its
  // lines) before it is cut short.
  void setMinimumScaleFactor(double factor);
  // Whether text too long for the label ends in "…" (the default) or the
  // label insists on the room for its whole text.
  void setTruncatesTail(bool truncates);
  // The width a wrapping label breaks its lines at when its layout is
  // known in advance; its height then follows from the first layout on.
  void setPreferredMaxLayoutWidth(double width);

 protected:
  std::string styleDeclarations() const override;

 private:
  Gtk::Label& label() const;
  void applyAlignment();

  Font font_;
  Color textColor_ = Color::label();
  TextAlignment alignment_ = TextAlignment::Natural;
  int lines_ = 1;
};

}  // namespace ui
