#pragma once
#include "platform/ui/View.hpp"

namespace ui {

// The phone's "main screen": its bounds are the key window's size when read.
class Screen {
 public:
  static Size mainBounds();
};

}  // namespace ui
