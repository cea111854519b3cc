#pragma once
#include <memory>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

// The back control at the top of pushed screens: a chevron and a text. The
// owner sets backLabel's text, calls setup once, then sizes and places it.
class BackView : public ui::View {
 public:
  BackView();

  void setup();

  const std::shared_ptr<ui::ImageView> backImage;
  const std::shared_ptr<ui::Label> backLabel;
};
