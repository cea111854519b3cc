#pragma once
#include "platform/ui/View.hpp"

namespace Gtk {
class Spinner;
}

namespace ui {

// A turning activity indicator. When set to hide while stopped, it is
// hidden whenever it is not turning.
class ActivityIndicatorView : public View {
 public:
  enum class Style { medium, large };

  ActivityIndicatorView();

  void setStyle(Style style);
  Style style() const { return style_; }
  void setHidesWhenStopped(bool hides);
  bool hidesWhenStopped() const { return hidesWhenStopped_; }

  // Adds the indicator to `container`, large and turning, centred over
  // `target` (a sibling inside it), 50 points square; it hides once stopped.
  void showLoading(View& container, const View& target);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const;

 private:
  Gtk::Spinner& spinner() const;
  void applyVisibility();

  Style style_ = Style::medium;
  bool hidesWhenStopped_ = true;
};

}  // namespace ui
