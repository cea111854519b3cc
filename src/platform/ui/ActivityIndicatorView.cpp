/*
 * Wraps a GTK spinner as a View and keeps its hidden state in step with whether it spins. Every
 * call that changes the spinning or the hide setting recomputes visibility.
 */
#include "platform/ui/ActivityIndicatorView.hpp"

#include "platform/ui/Layout.hpp"

#include <gtkmm.h>

namespace ui {

// Hidden from the start, because it begins stopped and hides while stopped by default.
ActivityIndicatorView::ActivityIndicatorView() : View(new Gtk::Spinner()) { applyVisibility(); }

Gtk::Spinner& ActivityIndicatorView::spinner() const { return static_cast<Gtk::Spinner&>(*widgetPointer()); }

void ActivityIndicatorView::setStyle(Style style) {
  style_ = style;
  // Large fills the space its constraints give it; medium stays small.
  spinner().set_size_request(style == Style::large ? 37 : 20, style == Style::large ? 37 : 20);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  applyVisibility();
}

void ActivityIndicatorView::startAnimating() {
  spinner().start();
  applyVisibility();
}

void ActivityIndicatorView::stopAnimating() {
  spinner().stop();
  applyVisibility();
}

bool ActivityIndicatorView::isAnimating() const { return spinner().get_spinning(); }

void ActivityIndicatorView::applyVisibility() { setHidden(hidesWhenStopped_ && !isAnimating()); }

void ActivityIndicatorView::showLoading(View& container, const View& target) {
  // shared_from_this needs the indicator to be owned by a shared_ptr already. Starting it before
  // turning on hide-when-stopped keeps it visible throughout.
  container.addSubview(std::static_pointer_cast<View>(shared_from_this()));
  startAnimating();
  setStyle(Style::large);
  setHidesWhenStopped(true);
  makeConstraints([&](ConstraintMaker& make) {
    make.centerX().equalTo(centerXOf(target));
    make.centerY().equalTo(centerYOf(target));
    make.size(50, 50);
  });
}

}  // namespace ui
