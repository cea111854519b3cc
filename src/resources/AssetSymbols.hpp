#pragma once
#include <memory>
#include <string>

namespace ui {
class Image;
}

// An image of the asset catalogue known by name at build time.
struct ImageResource {
  std::string name;
  // The picture; a missing one stops the process (no message of ours).
  std::shared_ptr<ui::Image> image() const;
};

// The welcome tour's pictures.
class AssetSymbols {
 public:
  AssetSymbols() = delete;
  static const ImageResource& welcomeTourItem1();
  static const ImageResource& welcomeTourItem2();
  static const ImageResource& welcomeTourItem3();
};
