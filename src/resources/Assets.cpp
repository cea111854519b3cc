/*
 * Defines the named colour accessors through one macro and loads required pictures. Each accessor
 * keeps a never-freed ColorAsset whose name is the accessor's own spelling, so that spelling is
 * the catalogue key; the colour itself is resolved only on the first color() call.
 */
#include "resources/Assets.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/Image.hpp"

// Never freed: the constants live as long as the process.
#define BRINDLECOVE_COLOR_ASSET(accessor)               \
  ColorAsset& Assets::accessor() {                      \
    static ColorAsset* asset = new ColorAsset(#accessor); \
    return *asset;                                      \
  }
BRINDLECOVE_COLOR_ASSET(AppCellTextColor)
BRINDLECOVE_COLOR_ASSET(Background)
BRINDLECOVE_COLOR_ASSET(Button)
BRINDLECOVE_COLOR_ASSET(ContentViewColor)
BRINDLECOVE_COLOR_ASSET(GreenLabel)
BRINDLECOVE_COLOR_ASSET(PinBackgraund)
BRINDLECOVE_COLOR_ASSET(RedLabel)
BRINDLECOVE_COLOR_ASSET(TextField)
BRINDLECOVE_COLOR_ASSET(TopCellColor)
BRINDLECOVE_COLOR_ASSET(TopCellTextColor)
BRINDLECOVE_COLOR_ASSET(cell)
#undef BRINDLECOVE_COLOR_ASSET

std::shared_ptr<ui::Image> Assets::loadImage(const std::string& name) {
  auto image = ui::Image::named(name);
  if (!image) {
    // Printed before the abort so that a packaging fault names the missing picture.
    std::fprintf(stderr, "Unable to load image asset named %s.\n", name.c_str());
    std::abort();
  }
  return image;
}
