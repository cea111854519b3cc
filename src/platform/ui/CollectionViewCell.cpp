#include "platform/ui/CollectionViewCell.hpp"

#include "platform/ui/Layout.hpp"

namespace ui {

CollectionViewCell::CollectionViewCell() : contentView(std::make_shared<View>()) {
  addSubview(contentView);
  contentView->makeConstraints([](ConstraintMaker& make) { make.edgesEqualToSuperview(); });
}

}  // namespace ui
