#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.hpp"

namespace ui {

// A horizontal row of pages, each as large as the strip, that only code moves:
// no swiping, no scroll bar. Page 0 is leftmost whatever the writing
// direction; a right-to-left screen mirrors the whole strip instead.
class PagingStrip : public View {
 public:
  explicit PagingStrip(Size initialPageSize);
  ~PagingStrip() override;

  // Drops the pages and asks for `count` new ones, left to right.
  void reloadPages(int count, const std::function<std::shared_ptr<View>(int index)>& makePage);
  const std::vector<std::shared_ptr<View>>& pages() const { return pages_; }
  // The strip's size once laid out (the size it was made with before).
  Size pageSize() const;

  // The pages that lie at least partly inside the strip, ascending; none
  // before the strip has been laid out.
  std::vector<int> visiblePageIndices() const;
  // Brings the page to the middle of the strip (a slide of 300 ms when animated).
  void scrollToPage(int index, bool animated);
  // How far the row is moved to the left, in points.
  double contentOffset() const;
  bool isScrolling() const;

 private:
  class StripWidget;
  StripWidget& strip() const;

  std::vector<std::shared_ptr<View>> pages_;
};

}  // namespace ui
