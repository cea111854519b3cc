#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/CollectionView.hpp"

namespace ui {

// One section of a list: rows one per line, as wide as the list less the
// insets, each as tall as its content asks but never less than the estimate.
struct ListSection {
  double estimatedRowHeight = 50;
  double interGroupSpacing = 0;
  EdgeInsets contentInsets;
};

// Lays a CollectionView out as a list. It stands in as the collection view's
// delegate (sizing the rows) and passes selections on to the real delegate.
// The collection view holds it weakly: its owner keeps the returned object.
class ListLayout : public CollectionViewDelegate {
 public:
  // Asked for the section whenever the layout is (re)made; absent means no
  // section, so nothing is shown.
  using SectionProvider = std::function<std::optional<ListSection>()>;

  static std::shared_ptr<ListLayout> install(CollectionView& collectionView, SectionProvider provider,
                                             std::weak_ptr<CollectionViewDelegate> delegate);

  // Asks the provider again and re-lays the rows out.
  void invalidateLayout();

  void collectionViewDidSelectItemAt(CollectionView& collectionView, IndexPath indexPath) override;
  std::optional<Size> collectionViewSizeForItemAt(CollectionView& collectionView, IndexPath indexPath) override;

 private:
  ListLayout(CollectionView& collectionView, SectionProvider provider, std::weak_ptr<CollectionViewDelegate> delegate);

  std::weak_ptr<View> collectionView_;
  SectionProvider provider_;
  std::weak_ptr<CollectionViewDelegate> delegate_;
  std::optional<ListSection> section_;
};

}  // namespace ui
