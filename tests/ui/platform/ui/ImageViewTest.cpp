// Round pictures on a screen of one pixel per point.
namespace {
constexpr int kScale = 1;
}  // namespace

#include "ui/platform/ui/ImageViewCases.hpp"
