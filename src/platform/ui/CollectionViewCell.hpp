#pragma once
#include <memory>
#include <string>

#include "platform/ui/View.hpp"

namespace ui {

// One item of a CollectionView. Subclasses put their views in contentView,
// which fills the cell. Cells are made by the collection view from the class
// registered under a reuse identifier and handed out again after a reload.
class CollectionViewCell : public View {
 public:
  CollectionViewCell();

  const std::shared_ptr<View> contentView;
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Called before a cell leaves the reuse pool for another item.
  virtual void prepareForReuse() {}

 private:
  friend class CollectionView;
  std::string reuseIdentifier_;
};

}  // namespace ui
