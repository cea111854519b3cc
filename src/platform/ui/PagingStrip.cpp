#include "platform/ui/PagingStrip.hpp"

#include <gtkmm.h>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kSlideSeconds = 0.3;
}

// Lays its children out in one row at a fixed page size, shifted left by
// the offset, and clips them to its own bounds.
class PagingStrip::StripWidget : public Gtk::Widget {
 public:
  explicit StripWidget(Size page) : Glib::ObjectBase("BrindlecovePagingStrip"), page_(page) {
    set_overflow(Gtk::Overflow::HIDDEN);
    set_name("paging-strip");
  }
  ~StripWidget() override {
    stopSlide();
    while (auto* child = get_first_child()) child->unparent();
  }

  // Pages are as large as the strip; before its first layout, the size it was made with.
  Size page() const {
    if (get_width() > 0 && get_height() > 0) return {double(get_width()), double(get_height())};
    return page_;
  }
  double offset() const { return pageOffset_ * page().width; }
  bool sliding() const { return tick_ != 0; }

  // The offset is kept in pages, so a strip that changes size keeps the
  // same page in view.
  void jumpTo(double pages) {
    stopSlide();
    pageOffset_ = pages;
    queue_allocate();
  }

  void slideTo(double pages) {
    stopSlide();
    from_ = pageOffset_;
    to_ = pages;
    start_ = -1;
    tick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) {
      const gint64 now = clock->get_frame_time();
      if (start_ < 0) start_ = now;
      const double t = std::min(1.0, (now - start_) / (kSlideSeconds * 1e6));
      const double eased = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
      pageOffset_ = from_ + (to_ - from_) * eased;
      queue_allocate();
      if (t < 1) return true;
      tick_ = 0;
      return false;
    });
  }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

  // The strip takes whatever size its owner gives it.
  void measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimum_baseline,
                     int& natural_baseline) const override {
    minimum = natural = 0;
    minimum_baseline = natural_baseline = -1;
  }

  void size_allocate_vfunc(int width, int height, int) override {
    if (!sliding()) pageOffset_ = std::round(pageOffset_);
    int index = 0;
    for (auto* child = get_first_child(); child; child = child->get_next_sibling(), ++index) {
      int minW = 0, natW = 0, minH = 0, natH = 0, b1 = 0, b2 = 0;
      // GTK wants every child measured before it is allocated.
      child->measure(Gtk::Orientation::HORIZONTAL, -1, minW, natW, b1, b2);
      child->measure(Gtk::Orientation::VERTICAL, width, minH, natH, b1, b2);
      // Every page is exactly the strip's size, whatever it asked for
      // when the strip was another size.
      Gtk::Allocation box(static_cast<int>(std::lround((index - pageOffset_) * width)), 0, width, height);
      child->size_allocate(box, -1);
    }
  }

 private:
  void stopSlide() {
    if (tick_ != 0) remove_tick_callback(tick_);
    tick_ = 0;
  }

  Size page_;
  double pageOffset_ = 0;
  double from_ = 0, to_ = 0;
  gint64 start_ = -1;
  guint tick_ = 0;
};

PagingStrip::PagingStrip(Size initialPageSize) : View(new StripWidget(initialPageSize)) {
  // The row runs left to right; mirroring is the owner's to ask for.
  setRightToLeft(false);
}

PagingStrip::~PagingStrip() {
  for (auto& page : pages_) page->widget().unparent();
  pages_.clear();
}

PagingStrip::StripWidget& PagingStrip::strip() const { return static_cast<StripWidget&>(widget()); }

void PagingStrip::reloadPages(int count, const std::function<std::shared_ptr<View>(int index)>& makePage) {
  for (auto& page : pages_) page->widget().unparent();
  pages_.clear();
  for (int i = 0; i < count; ++i) {
    auto page = makePage(i);
    if (!page) page = std::make_shared<View>();
    page->widget().set_parent(strip());
    pages_.push_back(std::move(page));
  }
  strip().jumpTo(0);
}

std::vector<int> PagingStrip::visiblePageIndices() const {
  std::vector<int> visible;
  const double width = strip().get_width();
  if (width <= 0 || !strip().get_mapped()) return visible;
  const double offset = strip().offset();
  for (int i = 0; i < static_cast<int>(pages_.size()); ++i) {
    const double left = i * width - offset;
    if (left < width - 0.5 && left + width > 0.5) visible.push_back(i);
  }
  return visible;
}

void PagingStrip::scrollToPage(int index, bool animated) {
  if (index < 0 || index >= static_cast<int>(pages_.size())) return;
  // Pages are as wide as the strip, so a centred page fills it.
  if (animated) strip().slideTo(index);
  else strip().jumpTo(index);
}

double PagingStrip::contentOffset() const { return strip().offset(); }

bool PagingStrip::isScrolling() const { return strip().sliding(); }

Size PagingStrip::pageSize() const { return strip().page(); }

}  // namespace ui
