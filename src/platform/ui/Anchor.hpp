#pragma once

namespace ui {

class View;

// Leading and trailing follow the writing direction; left and right do not.
enum class Attribute { None, Left, Right, Top, Bottom, Leading, Trailing, Width, Height, CenterX, CenterY };

struct Anchor {
  const View* view = nullptr;
  Attribute attribute = Attribute::None;
};

}  // namespace ui
