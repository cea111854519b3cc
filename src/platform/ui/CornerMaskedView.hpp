#pragma once
#include "platform/ui/View.hpp"

namespace ui {

// A plain container whose corner radius rounds only the chosen corners
// (a sheet's panel rounds its top two).
class CornerMaskedView : public View {
 public:
  struct Corners {
    bool topLeft = true, topRight = true, bottomLeft = true, bottomRight = true;
  };

  void setMaskedCorners(Corners corners);
  Corners maskedCorners() const { return corners_; }

 protected:
  std::string styleDeclarations() const override;

 private:
  Corners corners_;
};

}  // namespace ui
