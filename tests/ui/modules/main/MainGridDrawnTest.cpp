// The main grid, its tabs and the catalogue as drawn, in English.
#include "ui/modules/main/MainGridDrawn.hpp"

namespace {
class MainGrid : public griddrawn::GridDrawn {
 protected:
  bool rightToLeft() const override { return false; }
};
}  // namespace

#include "ui/modules/main/MainGridDrawnCases.hpp"
