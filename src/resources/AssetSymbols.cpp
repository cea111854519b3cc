/*
 * Gives each welcome tour picture as a resource made once in a function-local static; the picture
 * itself is looked up only when image() is called.
 */
#include "resources/AssetSymbols.hpp"

#include <cstdlib>

#include "platform/ui/Image.hpp"

std::shared_ptr<ui::Image> ImageResource::image() const {
  auto picture = ui::Image::named(name);
  // Aborts without printing the name, unlike Assets::loadImage.
  if (!picture) std::abort();
  return picture;
}

const ImageResource& AssetSymbols::welcomeTourItem1() {
  static const ImageResource resource{"welcomeTourItem1"};
  return resource;
}

const ImageResource& AssetSymbols::welcomeTourItem2() {
  static const ImageResource resource{"welcomeTourItem2"};
  return resource;
}

const ImageResource& AssetSymbols::welcomeTourItem3() {
  static const ImageResource resource{"welcomeTourItem3"};
  return resource;
}
