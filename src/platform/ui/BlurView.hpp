#pragma once
#include <memory>

#include "platform/ui/View.hpp"

namespace ui {

class BlurCanvas;

enum class BlurStyle { Light, Regular };

// A real blur of what lies behind: it draws another view's current rendering,
// blurred and lightly tinted, at the place that view occupies on screen.
class BlurView : public View {
 public:
  explicit BlurView(BlurStyle style = BlurStyle::Regular);

  // The view whose rendering lies behind this one (a sheet's presenter).
  void setBlurredView(const std::shared_ptr<View>& behind);
  std::shared_ptr<View> blurredView() const { return behind_.lock(); }
  BlurStyle style() const { return style_; }
  double blurRadius() const { return 20; }

 private:
  friend class BlurCanvas;
  BlurCanvas& canvas() const;

  BlurStyle style_;
  std::weak_ptr<View> behind_;
};

}  // namespace ui
