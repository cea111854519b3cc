/*
 * Lays a CollectionView out as a one-column vertical list. install makes the layout, registers it
 * as the view's delegate and then runs invalidateLayout once. invalidateLayout asks the provider
 * for a section, caches it in section_, and writes line spacing and insets into the view's flow
 * layout. The view then asks collectionViewSizeForItemAt for each row, which reads that cached
 * section. Selections are passed on to the other delegate only while it is still alive.
 */
#include "platform/ui/ListLayout.hpp"

#include <gtkmm/widget.h>

#include <algorithm>

namespace ui {

ListLayout::ListLayout(CollectionView& collectionView, SectionProvider provider,
                       std::weak_ptr<CollectionViewDelegate> delegate)
    : collectionView_(collectionView.weak_from_this()), provider_(std::move(provider)), delegate_(std::move(delegate)) {}

std::shared_ptr<ListLayout> ListLayout::install(CollectionView& collectionView, SectionProvider provider,
                                                std::weak_ptr<CollectionViewDelegate> delegate) {
  // The constructor is private, so std::make_shared cannot reach it and the object is built with
  // new.
  std::shared_ptr<ListLayout> layout(new ListLayout(collectionView, std::move(provider), std::move(delegate)));
  collectionView.setDelegate(layout);
  layout->invalidateLayout();
  return layout;
}

void ListLayout::invalidateLayout() {
  // An empty provider means no section, which leads to zero spacing, zero insets and zero-sized
  // rows.
  section_ = provider_ ? provider_() : std::nullopt;
  // The view is kept as a weak View pointer and cast back here; a view that is already gone leaves
  // only section_ updated.
  auto view = std::static_pointer_cast<CollectionView>(collectionView_.lock());
  if (!view) return;
  FlowLayout flow = view->layout();
  flow.scrollDirection = ScrollDirection::Vertical;
  flow.estimatedItemSize.reset();
  if (section_) {
    flow.minimumLineSpacing = section_->interGroupSpacing;
    flow.sectionInset = section_->contentInsets;
  } else {
    flow.minimumLineSpacing = 0;
    flow.sectionInset = {};
  }
  view->setLayout(flow);
}

void ListLayout::collectionViewDidSelectItemAt(CollectionView& collectionView, IndexPath indexPath) {
  if (auto delegate = delegate_.lock()) delegate->collectionViewDidSelectItemAt(collectionView, indexPath);
}

std::optional<Size> ListLayout::collectionViewSizeForItemAt(CollectionView& collectionView, IndexPath indexPath) {
  if (!section_) return Size{0, 0};
  const auto& insets = section_->contentInsets;
  // The row width is the view width less both insets: 320 wide with 16 on each side gives 288.
  // Insets wider than the view clamp the width to 0.
  const double width = std::max(0.0, collectionView.width() - insets.left - insets.right);
  double height = section_->estimatedRowHeight;
  if (auto cell = collectionView.cellForItem(indexPath)) {
    int minimum = 0, natural = 0, minimumBaseline = 0, naturalBaseline = 0;
    cell->widget().measure(Gtk::Orientation::VERTICAL, static_cast<int>(width), minimum, natural, minimumBaseline,
                           naturalBaseline);
    // The estimate acts as a floor, and only a cell the view can hand back is measured. With an
    // estimate of 50, a cell measuring 72 gives 72 and one measuring 30 gives 50.
    height = std::max(height, static_cast<double>(std::max(minimum, natural)));
  }
  return Size{width, height};
}

}  // namespace ui
