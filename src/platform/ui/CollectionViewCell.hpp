#pragma once
#include <memory>
#include <string>

#include "platform/ui/View.hpp"

namespace ui {

// One item of a CollectionView. Subclasses put their views in contentView,
// which fills the cell. Cells are made by the collection view from the class
// registered under a reuse identifier and handed out again after a reload.
// A grid holds many cells: lay the content out by frames (the content mode)
// so that they stay out of the window's constraint solver.
class CollectionViewCell : public View {
 public:
  explicit CollectionViewCell(LayoutMode contentMode = LayoutMode::Frames);

  const std::shared_ptr<View> contentView;
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  // Called before a cell leaves the reuse pool for another item.
  virtual void prepareForReuse() {}

 private:
  friend class CollectionView;
  std::string reuseIdentifier_;
};

}  // namespace ui
