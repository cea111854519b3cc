/*
 * Chains the arranged subviews with constraints. Each addition and each setter rebuilds every
 * view's constraints through arrange, so settings can be made in any order. Each view is pinned to
 * the one before it, or to the superview's start if it is first. The last view is also pinned to
 * the superview's end. On the cross axis a view is either stretched to both edges or centred.
 */
#include "platform/ui/StackView.hpp"

#include "platform/ui/Layout.hpp"

namespace ui {

StackView::StackView() = default;

void StackView::addArrangedSubview(const std::shared_ptr<View>& view) {
  if (!view) return;
  addSubview(view);
  arranged_.push_back(view);
  arrange();
}

void StackView::setAxis(Axis axis) {
  axis_ = axis;
  arrange();
}

void StackView::setDistribution(StackDistribution distribution) {
  distribution_ = distribution;
  arrange();
}

void StackView::setAlignment(StackAlignment alignment) {
  alignment_ = alignment;
  arrange();
}

void StackView::setSpacing(double spacing) {
  spacing_ = spacing;
  arrange();
}

void StackView::arrange() {
  const bool row = axis_ == Axis::Horizontal;
  for (std::size_t i = 0; i < arranged_.size(); ++i) {
    // Only the first view starts at the superview; every later one starts `spacing` after the one
    // before it.
    const View* previous = i > 0 ? arranged_[i - 1].get() : nullptr;
    const View* first = arranged_.front().get();
    const bool last = i + 1 == arranged_.size();
    arranged_[i]->remakeConstraints([&](ConstraintMaker& make) {
      auto& start = row ? make.leading() : make.top();
      if (previous) start.equalTo(row ? trailingOf(*previous) : bottomOf(*previous)).offset(spacing_);
      else start.equalToSuperview();
      if (last) (row ? make.trailing() : make.bottom()).equalToSuperview();
      // With three views under FillEqually, the second and third are made as long as the first.
      // With both ends of the chain pinned, all three split the length left after the two gaps.
      if (distribution_ == StackDistribution::FillEqually && previous)
        (row ? make.width() : make.height()).equalTo(row ? widthOf(*first) : heightOf(*first));
      if (alignment_ == StackAlignment::Fill) {
        (row ? make.top() : make.leading()).equalToSuperview();
        (row ? make.bottom() : make.trailing()).equalToSuperview();
      } else {
        (row ? make.centerY() : make.centerX()).equalToSuperview();
      }
    });
  }
}

}  // namespace ui
