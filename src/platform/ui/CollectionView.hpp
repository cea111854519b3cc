#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/View.hpp"

namespace Gtk {
class ScrolledWindow;
}

namespace ui {

class CollectionView;
class FlowCanvas;

// The grids have one section; section is kept so that screens read naturally.
struct IndexPath {
  int section = 0;
  int item = 0;
  bool operator==(const IndexPath&) const = default;
};

struct EdgeInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
};

enum class ScrollDirection { Vertical, Horizontal };

// Lines of items, filled along the cross axis and stacked along the scroll
// axis. Full lines spread their spare room between items.
struct FlowLayout {
  Size itemSize{50, 50};
  // When set, each cell is as large as its own content asks, measured when
  // the cells are laid out.
  std::optional<Size> estimatedItemSize;
  double minimumLineSpacing = 10;
  double minimumInteritemSpacing = 10;
  ScrollDirection scrollDirection = ScrollDirection::Vertical;
  EdgeInsets sectionInset;
};

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int collectionViewNumberOfItemsInSection(CollectionView& collectionView, int section) = 0;
  virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAt(CollectionView& collectionView,
                                                                          IndexPath indexPath) = 0;
};

class CollectionViewDelegate {
 public:
  virtual ~CollectionViewDelegate() = default;
  virtual void collectionViewDidSelectItemAt(CollectionView& /*collectionView*/, IndexPath /*indexPath*/) {}
  // A size for one item, in place of the layout's; absent keeps the layout's.
  virtual std::optional<Size> collectionViewSizeForItemAt(CollectionView& /*collectionView*/, IndexPath /*indexPath*/) {
    return std::nullopt;
  }
};

// A scrolling grid of cells. Data are asked of the data source on the first
// showing and on each reloadData; the data source and delegate are held weakly.
class CollectionView : public View {
 public:
  explicit CollectionView(FlowLayout layout = {});
  ~CollectionView() override;

  const FlowLayout& layout() const { return layout_; }
  void setLayout(FlowLayout layout);

  // Cells of class T are made for this identifier.
  template <class T>
  void registerClass(const std::string& reuseIdentifier) {
    registerCell(reuseIdentifier, [] { return std::make_shared<T>(); });
  }
  void registerCell(const std::string& reuseIdentifier, std::function<std::shared_ptr<CollectionViewCell>()> make);
  // A cell from the reuse pool, or a new one of the registered class. An
  // identifier that was never registered is a programming fault and stops.
  std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier, IndexPath indexPath);

  void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
  void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
  // Runs after the delegate on every selection.
  std::function<void(IndexPath)> onSelect;

  // Asks the data source again; every shown cell goes back to the pool
  // first. Cells handed out again stay where they are in the widget tree.
  void reloadData();
  // Loads now when data were never asked for.
  void layoutIfNeeded();

  void setShowsScrollIndicator(bool shows);
  void setScrollEnabled(bool enabled);

  int numberOfItems(int section = 0);
  std::shared_ptr<CollectionViewCell> cellForItem(IndexPath indexPath);
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
  // Placement of an item in the content, once laid out.
  std::optional<Rect> frameForItem(IndexPath indexPath) const;
  // Cells at least partly inside the visible part, in item order.
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
  // Scrolls so that the item is in view.
  void scrollToItem(IndexPath indexPath);

  // Test driver: a tap on item N, through the same path as a click on it;
  // false when there is no such item.
  bool tapItem(int item, int section = 0);

 private:
  friend class FlowCanvas;
  void select(const CollectionViewCell& cell);
  Gtk::ScrolledWindow& scroller() const;

  FlowLayout layout_;
  FlowCanvas* canvas_ = nullptr;
  std::map<std::string, std::function<std::shared_ptr<CollectionViewCell>()>> factories_;
  std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> pool_;
  std::vector<std::shared_ptr<CollectionViewCell>> cells_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> delegate_;
  bool loaded_ = false;
  bool showsIndicator_ = true;
  bool scrollEnabled_ = true;
  unsigned mapHandler_ = 0;
};

}  // namespace ui
