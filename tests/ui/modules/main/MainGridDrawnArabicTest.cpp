// The main grid, its tabs and the catalogue as drawn, in Arabic, right to left.
#include <cstdlib>

#include "ui/modules/main/MainGridDrawn.hpp"

namespace {
// The texts are read once per run, so the language is set before any test.
const bool kArabic = [] {
  setenv("LANG", "ar_EG.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  return true;
}();

class MainGrid : public griddrawn::GridDrawn {
 protected:
  bool rightToLeft() const override { return kArabic; }
};
}  // namespace

#include "ui/modules/main/MainGridDrawnCases.hpp"
