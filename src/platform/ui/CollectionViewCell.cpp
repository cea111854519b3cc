#include "platform/ui/CollectionViewCell.hpp"

namespace ui {

CollectionViewCell::CollectionViewCell(LayoutMode contentMode)
    : View(LayoutMode::Frames), contentView(std::make_shared<View>(contentMode)) {
  // Without a frame of its own the content view fills the cell.
  addSubview(contentView);
}

}  // namespace ui
