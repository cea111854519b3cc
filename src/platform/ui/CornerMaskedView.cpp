#include "platform/ui/CornerMaskedView.hpp"

namespace ui {

void CornerMaskedView::setMaskedCorners(Corners corners) {
  corners_ = corners;
  restyle();
}

std::string CornerMaskedView::styleDeclarations() const {
  // Comes after the view's own border-radius, so these win.
  std::string css;
  if (!corners_.topLeft) css += " border-top-left-radius: 0;";
  if (!corners_.topRight) css += " border-top-right-radius: 0;";
  if (!corners_.bottomLeft) css += " border-bottom-left-radius: 0;";
  if (!corners_.bottomRight) css += " border-bottom-right-radius: 0;";
  return css;
}

}  // namespace ui
