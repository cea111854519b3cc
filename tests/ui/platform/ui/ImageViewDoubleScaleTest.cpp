// Round pictures on a screen of two pixels per point.
#include <cstdlib>

namespace {
constexpr int kScale = 2;
// The display is opened once per run, so the scale is set before any test.
const bool kDoubleScale = [] {
  setenv("GDK_SCALE", "2", 1);
  return true;
}();
}  // namespace

#include "ui/platform/ui/ImageViewCases.hpp"
