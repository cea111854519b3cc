#include "platform/ui/CollectionView.hpp"

#include <glibmm/extraclassinit.h>
#include <gtkmm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {

gboolean (*gScrolledWindowFocus)(GtkWidget*, GtkDirectionType) = nullptr;

// Tab into the list stops on a cell or goes on past it. GTK's scrolled window
// takes the move itself when nothing inside can have the focus, and keeps it
// without focusing anything as it is no focus stop of its own: an empty grid
// then held Tab and Shift+Tab on the control before it.
gboolean focusCellsOnly(GtkWidget* widget, GtkDirectionType direction) {
  // From within, GTK's own rules (Ctrl+Tab leaves the list).
  if (gtk_widget_get_focus_child(widget)) return gScrolledWindowFocus(widget, direction);
  GtkWidget* content = gtk_scrolled_window_get_child(GTK_SCROLLED_WINDOW(widget));
  return content && gtk_widget_child_focus(content, direction);
}

class ScrollerClass : public Glib::ExtraClassInit {
 public:
  ScrollerClass()
      : Glib::ExtraClassInit(+[](void* klass, void*) {
          auto* widgetClass = GTK_WIDGET_CLASS(klass);
          gScrolledWindowFocus = GTK_WIDGET_CLASS(g_type_class_peek_parent(klass))->focus;
          widgetClass->focus = focusCellsOnly;
        }) {}
};

class Scroller : public ScrollerClass, public Gtk::ScrolledWindow {
 public:
  Scroller() : Glib::ObjectBase("BrindlecoveScroller") {}
};

}  // namespace

// The content of the scroller: places the cells where the flow layout says.
class FlowCanvas : public Gtk::Widget {
 public:
  explicit FlowCanvas(CollectionView& owner) : Glib::ObjectBase("BrindlecoveFlowCanvas"), owner_(owner) {}
  // The cells are unparented by the collection view, which goes first.
  ~FlowCanvas() override = default;

  struct Placement {
    std::vector<Rect> frames;
    double extent = 0;  // along the scroll axis
  };

  // Lays the current cells out for a cross-axis extent (width when scrolling vertically).
  Placement place(double cross) const {
    const FlowLayout& layout = owner_.layout_;
    const bool vertical = layout.scrollDirection == ScrollDirection::Vertical;
    const auto& inset = layout.sectionInset;
    const double crossStart = vertical ? inset.left : inset.top;
    const double available = std::max(0.0, cross - (vertical ? inset.left + inset.right : inset.top + inset.bottom));
    const double alongStart = vertical ? inset.top : inset.left;
    const double alongEnd = vertical ? inset.bottom : inset.right;

    std::vector<Size> sizes;
    sizes.reserve(owner_.cells_.size());
    for (std::size_t i = 0; i < owner_.cells_.size(); ++i) sizes.push_back(sizeOf(static_cast<int>(i)));
    auto crossOf = [&](const Size& s) { return vertical ? s.width : s.height; };
    auto alongOf = [&](const Size& s) { return vertical ? s.height : s.width; };

    // Greedy lines: as many items as fit across with the minimum spacing.
    std::vector<std::pair<std::size_t, std::size_t>> lines;  // [first, last)
    for (std::size_t i = 0; i < sizes.size();) {
      std::size_t j = i;
      double used = 0;
      while (j < sizes.size()) {
        double next = used + (j > i ? layout.minimumInteritemSpacing : 0) + crossOf(sizes[j]);
        if (j > i && next > available + 0.001) break;
        used = next;
        ++j;
      }
      lines.emplace_back(i, j);
      i = j;
    }

    Placement result;
    result.frames.resize(sizes.size());
    double along = alongStart;
    double fullLineSpacing = layout.minimumInteritemSpacing;
    for (std::size_t l = 0; l < lines.size(); ++l) {
      auto [first, last] = lines[l];
      const std::size_t count = last - first;
      double sum = 0, thickness = 0;
      for (std::size_t k = first; k < last; ++k) {
        sum += crossOf(sizes[k]);
        thickness = std::max(thickness, alongOf(sizes[k]));
      }
      // Full lines spread their spare room; the last line keeps their rhythm.
      double spacing = layout.minimumInteritemSpacing;
      if (l + 1 < lines.size() && count > 1) {
        spacing = std::max(layout.minimumInteritemSpacing, (available - sum) / static_cast<double>(count - 1));
        fullLineSpacing = spacing;
      } else if (lines.size() > 1 && count > 0) {
        spacing = fullLineSpacing;
      }
      double position = crossStart;
      for (std::size_t k = first; k < last; ++k) {
        const Size& s = sizes[k];
        const double centred = along + (thickness - alongOf(s)) / 2;
        result.frames[k] = vertical ? Rect{position, centred, s.width, s.height} : Rect{centred, position, s.width, s.height};
        position += crossOf(s) + spacing;
      }
      along += thickness;
      if (l + 1 < lines.size()) along += layout.minimumLineSpacing;
    }
    result.extent = along + alongEnd;
    return result;
  }

  std::vector<Rect> frames;
  double placedExtent = -1;  // of the last layout

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override {
    return owner_.layout_.scrollDirection == ScrollDirection::Vertical ? Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH
                                                                       : Gtk::SizeRequestMode::WIDTH_FOR_HEIGHT;
  }

  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override {
    minimumBaseline = naturalBaseline = -1;
    const bool vertical = owner_.layout_.scrollDirection == ScrollDirection::Vertical;
    const bool alongScroll = (orientation == Gtk::Orientation::VERTICAL) == vertical;
    if (!alongScroll) {
      // Across the scroll axis the grid takes whatever room it is given.
      minimum = natural = 0;
      return;
    }
    double cross = forSize;
    if (cross < 0) cross = vertical ? get_width() : get_height();
    const int extent = static_cast<int>(std::ceil(place(cross).extent));
    minimum = natural = extent;
  }

  void size_allocate_vfunc(int width, int height, int) override {
    const bool vertical = owner_.layout_.scrollDirection == ScrollDirection::Vertical;
    auto placement = place(vertical ? width : height);
    frames = placement.frames;
    placedExtent = placement.extent;
    // Right to left, items run from the right edge.
    if (get_direction() == Gtk::TextDirection::RTL) {
      for (auto& f : frames) f.x = width - f.x - f.width;
    }
    for (std::size_t i = 0; i < owner_.cells_.size() && i < frames.size(); ++i) {
      auto& w = owner_.cells_[i]->widget();
      const Rect& f = frames[i];
      Gtk::Allocation allocation(static_cast<int>(std::lround(f.x)), static_cast<int>(std::lround(f.y)),
                                 static_cast<int>(std::lround(f.width)), static_cast<int>(std::lround(f.height)));
      int minimum = 0, natural = 0, mb = 0, nb = 0;
      // GTK wants every child measured before it is placed.
      w.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, mb, nb);
      w.measure(Gtk::Orientation::VERTICAL, allocation.get_width(), minimum, natural, mb, nb);
      w.size_allocate(allocation, -1);
    }
  }

 private:
  Size sizeOf(int item) const {
    const FlowLayout& layout = owner_.layout_;
    if (auto delegate = owner_.delegate_.lock()) {
      if (auto size = delegate->collectionViewSizeForItemAt(owner_, {0, item})) return *size;
    }
    if (!layout.estimatedItemSize) return layout.itemSize;
    // A self-sizing cell is as large as its content asks, measured here, in
    // the window, where its text has its real font: measured before the row
    // is shown, a label would be sized for a font it never gets.
    const auto index = static_cast<std::size_t>(item);
    if (index >= owner_.cells_.size()) return *layout.estimatedItemSize;
    return owner_.cells_[index]->preferredSize();
  }

  CollectionView& owner_;
};

CollectionView::CollectionView(FlowLayout layout) : View(new Scroller()), layout_(std::move(layout)) {
  canvas_ = Gtk::make_managed<FlowCanvas>(*this);
  scroller().set_child(*canvas_);
  scroller().set_has_frame(false);
  // The keyboard stops on the cells, not on the list around them: a stop
  // there would show no control and no ring.
  scroller().set_focusable(false);
  setLayout(layout_);
  // A row that scrolls sideways takes the plain mouse wheel too, not only
  // Shift with it or a touchpad's sideways swipe.
  auto wheel = Gtk::EventControllerScroll::create();
  wheel->set_flags(Gtk::EventControllerScroll::Flags::VERTICAL);
  wheel->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  wheel->signal_scroll().connect(
      [this, wheel = wheel.get()](double, double dy) {
        if (layout_.scrollDirection != ScrollDirection::Horizontal || !scrollEnabled_ || dy == 0) return false;
        auto adjustment = scroller().get_hadjustment();
        if (!adjustment || adjustment->get_upper() - adjustment->get_page_size() <= 0) return false;
        double step = dy;
        // A wheel click is a notch; a touchpad reports pixels already.
        if (wheel->get_unit() == Gdk::ScrollUnit::WHEEL) step *= std::max(40.0, adjustment->get_page_size() / 4);
        if (scroller().get_direction() == Gtk::TextDirection::RTL) step = -step;
        adjustment->set_value(std::clamp(adjustment->get_value() + step, adjustment->get_lower(),
                                         adjustment->get_upper() - adjustment->get_page_size()));
        return true;
      },
      false);
  scroller().add_controller(wheel);
  // Data are first asked for once the grid is on screen, as the screens expect.
  mapHandler_ = g_signal_connect_swapped(canvas_->gobj(), "map", G_CALLBACK(+[](gpointer self) {
    auto* view = static_cast<CollectionView*>(self);
    std::weak_ptr<View> weak = view->weak_from_this();
    Glib::signal_idle().connect_once([weak] {
      if (auto strong = std::static_pointer_cast<CollectionView>(weak.lock())) strong->layoutIfNeeded();
    });
  }), this);
}

CollectionView::~CollectionView() {
  if (mapHandler_) g_signal_handler_disconnect(canvas_->gobj(), mapHandler_);
  for (auto& cell : cells_) cell->widget().unparent();
  for (auto& [identifier, pool] : pool_) {
    for (auto& cell : pool) {
      if (cell->widget().get_parent() == canvas_) cell->widget().unparent();
    }
  }
}

Gtk::ScrolledWindow& CollectionView::scroller() const { return static_cast<Gtk::ScrolledWindow&>(widget()); }

void CollectionView::setLayout(FlowLayout layout) {
  layout_ = std::move(layout);
  const bool vertical = layout_.scrollDirection == ScrollDirection::Vertical;
  const auto along = !scrollEnabled_ ? Gtk::PolicyType::NEVER
                     : showsIndicator_ ? Gtk::PolicyType::AUTOMATIC
                                       : Gtk::PolicyType::EXTERNAL;
  if (vertical) scroller().set_policy(Gtk::PolicyType::NEVER, along);
  else scroller().set_policy(along, Gtk::PolicyType::NEVER);
  canvas_->queue_resize();
}

void CollectionView::setShowsScrollIndicator(bool shows) {
  showsIndicator_ = shows;
  setLayout(layout_);
}

void CollectionView::setScrollEnabled(bool enabled) {
  scrollEnabled_ = enabled;
  setLayout(layout_);
}

void CollectionView::registerCell(const std::string& reuseIdentifier,
                                  std::function<std::shared_ptr<CollectionViewCell>()> make) {
  factories_[reuseIdentifier] = std::move(make);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& reuseIdentifier,
                                                                        IndexPath) {
  auto& pool = pool_[reuseIdentifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto factory = factories_.find(reuseIdentifier);
  if (factory == factories_.end()) {
    std::fprintf(stderr, "could not dequeue a cell with identifier %s - no class was registered for it\n",
                 reuseIdentifier.c_str());
    std::abort();
  }
  auto cell = factory->second();
  cell->reuseIdentifier_ = reuseIdentifier;
  // A click, a tap or the activate key on the focused cell selects it.
  std::weak_ptr<View> owner = weak_from_this();
  CollectionViewCell* raw = cell.get();
  cell->addTapAction([owner, raw] {
    if (auto strong = std::static_pointer_cast<CollectionView>(owner.lock())) strong->select(*raw);
  });
  return cell;
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  loaded_ = false;
  if (canvas_->get_mapped()) reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  canvas_->queue_resize();
}

void CollectionView::reloadData() {
  loaded_ = true;
  // Shown cells go back to the pool in reverse, so that item i is handed
  // the cell it had; they stay in the canvas meanwhile. Taking a cell out
  // of the widget tree and putting it back costs a whole restyle and
  // re-measure of it, for nothing when the items are the same.
  for (auto it = cells_.rbegin(); it != cells_.rend(); ++it) pool_[(*it)->reuseIdentifier_].push_back(*it);
  cells_.clear();
  if (auto source = dataSource_.lock()) {
    const int count = std::max(0, source->collectionViewNumberOfItemsInSection(*this, 0));
    for (int i = 0; i < count; ++i) {
      auto cell = source->collectionViewCellForItemAt(*this, {0, i});
      if (!cell) cell = std::make_shared<CollectionViewCell>();
      std::erase(cells_, cell);
      cells_.push_back(cell);
    }
  }
  // Pooled cells not handed out are hidden, not taken out: a tab that
  // shows fewer items and then more again would otherwise restyle and
  // re-measure every returning cell from scratch. Hidden, they are not
  // drawn, placed, tapped or focused.
  for (auto& [identifier, pool] : pool_) {
    for (auto& cell : pool) {
      if (cell->widget().get_parent() == canvas_) cell->widget().set_visible(false);
    }
  }
  // The tree keeps the items' order (drawing and keyboard focus follow it);
  // hidden cells drift behind the shown ones.
  Gtk::Widget* previous = nullptr;
  for (auto& cell : cells_) {
    auto& w = cell->widget();
    w.set_visible(true);
    const bool placed = w.get_parent() == canvas_ && w.get_prev_sibling() == previous;
    if (!placed) {
      if (w.get_parent() && w.get_parent() != canvas_) w.unparent();
      if (previous) w.insert_after(*canvas_, *previous);
      else w.insert_at_start(*canvas_);
    }
    previous = &w;
  }
  canvas_->frames.clear();
  // Only a change of the content's size is news to the scroller and to the
  // screen around it: a resize runs up the whole widget tree and has every
  // constraint layout on the way measured and solved again. The same
  // items at the same size need placing, nothing more.
  const bool vertical = layout_.scrollDirection == ScrollDirection::Vertical;
  const int cross = vertical ? canvas_->get_width() : canvas_->get_height();
  if (canvas_->placedExtent < 0 || cross <= 0 || canvas_->place(cross).extent != canvas_->placedExtent) {
    canvas_->queue_resize();
  } else {
    canvas_->queue_allocate();
  }
}

void CollectionView::layoutIfNeeded() {
  if (!loaded_) reloadData();
}

int CollectionView::numberOfItems(int) {
  layoutIfNeeded();
  return static_cast<int>(cells_.size());
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(IndexPath indexPath) {
  layoutIfNeeded();
  if (indexPath.item < 0 || indexPath.item >= static_cast<int>(cells_.size())) return nullptr;
  return cells_[static_cast<std::size_t>(indexPath.item)];
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (cells_[i].get() == &cell) return IndexPath{0, static_cast<int>(i)};
  }
  return std::nullopt;
}

std::optional<Rect> CollectionView::frameForItem(IndexPath indexPath) const {
  if (indexPath.item < 0 || indexPath.item >= static_cast<int>(canvas_->frames.size())) return std::nullopt;
  return canvas_->frames[static_cast<std::size_t>(indexPath.item)];
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
  layoutIfNeeded();
  std::vector<std::shared_ptr<CollectionViewCell>> shown;
  const bool vertical = layout_.scrollDirection == ScrollDirection::Vertical;
  auto adjustment = vertical ? scroller().get_vadjustment() : scroller().get_hadjustment();
  const double start = adjustment ? adjustment->get_value() : 0;
  const double page = adjustment ? adjustment->get_page_size() : 0;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (i >= canvas_->frames.size()) break;
    const Rect& f = canvas_->frames[i];
    const double a = vertical ? f.y : f.x, b = a + (vertical ? f.height : f.width);
    if (page <= 0 || (b > start && a < start + page)) shown.push_back(cells_[i]);
  }
  return shown;
}

void CollectionView::scrollToItem(IndexPath indexPath) {
  auto frame = frameForItem(indexPath);
  if (!frame) return;
  const bool vertical = layout_.scrollDirection == ScrollDirection::Vertical;
  auto adjustment = vertical ? scroller().get_vadjustment() : scroller().get_hadjustment();
  if (!adjustment) return;
  const double a = vertical ? frame->y : frame->x, b = a + (vertical ? frame->height : frame->width);
  if (a < adjustment->get_value()) adjustment->set_value(a);
  else if (b > adjustment->get_value() + adjustment->get_page_size()) adjustment->set_value(b - adjustment->get_page_size());
}

void CollectionView::select(const CollectionViewCell& cell) {
  auto indexPath = indexPathForCell(cell);
  if (!indexPath) return;
  auto keepAlive = weak_from_this().lock();
  if (auto delegate = delegate_.lock()) delegate->collectionViewDidSelectItemAt(*this, *indexPath);
  if (onSelect) onSelect(*indexPath);
}

bool CollectionView::tapItem(int item, int) {
  auto cell = cellForItem({0, item});
  if (!cell || !isUserInteractionEnabled() || !widget().get_sensitive()) return false;
  select(*cell);
  return true;
}

}  // namespace ui
