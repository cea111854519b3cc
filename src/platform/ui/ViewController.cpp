/*
 * Gives each screen a root view made on first use, a frame widget that places that view, and modal
 * presentation. A presenter holds the screen it presents strongly in presented_. The presented
 * screen points back weakly through presenting_ and owns the PresentationLayer that shows it.
 * present sets both links and the layer, then slides the screen in, at once or when
 * whenReadyToSlideIn runs the slide. dismiss, called on either end, leads to finishDismissal on
 * the presented screen: it closes that screen's own presented screen first, unlinks it, and hides
 * its layer before the disappear callbacks run.
 */
#include "platform/ui/ViewController.hpp"

#include <gtkmm.h>

#include <cstdio>

#include "platform/ui/NavigationController.hpp"
#include "platform/ui/PresentationLayer.hpp"
#include "platform/ui/ScreenFrame.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

ViewController::ViewController() = default;

// The layer goes first. The frame is then taken out of any parent, since GTK expects a widget to
// be unparented before it is deleted.
ViewController::~ViewController() {
  layer_.reset();
  if (frame_ && frame_->get_parent()) frame_->unparent();
  frame_.reset();
}

Gtk::Widget& ViewController::screenWidget() {
  // Made on first call, which also loads the root view if it is not loaded yet.
  if (!frame_) frame_ = std::make_unique<ScreenFrame>(view()->widget());
  return *frame_;
}

const std::shared_ptr<View>& ViewController::view() {
  if (!view_) {
    loadView();
    // An override of loadView that never calls setView still gets a plain view, so viewDidLoad
    // finds one and runs only once.
    if (!view_) view_ = std::make_shared<View>();
    viewDidLoad();
  }
  return view_;
}

void ViewController::loadView() {
  view_ = std::make_shared<View>();
  view_->setBackgroundColor(Color::systemBackground());
}

Window* ViewController::window() const {
  // Does not force the view to load: a screen whose view was never made has no window.
  if (!view_) return nullptr;
  return Window::containing(view_->widget());
}

bool ViewController::isBeingShown() const { return view_ && view_->widget().get_mapped(); }

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  if (auto nav = navigationController_.lock()) return nav;
  return nullptr;
}

void ViewController::present(const std::shared_ptr<ViewController>& controller, bool animated,
                             std::function<void()> completion) {
  if (!controller) return;
  if (presented_) {
    std::fprintf(stderr, "ui: a screen already presents another one; presentation ignored\n");
    return;
  }
  Window* host = window();
  if (!host) host = Window::keyWindow();
  if (!host) {
    std::fprintf(stderr, "ui: no window to present in\n");
    return;
  }
  // What lies below the new layer stops taking input until it closes.
  Gtk::Widget* below = nullptr;
  // Walks up from the root view to the widget just under the overlay that is the window's child.
  // That is the whole screen or layer this presenter sits in, which the new layer keeps from
  // taking input.
  if (auto self = shared_from_this(); self && self->view_) {
    below = &view_->widget();
    for (auto* w = below->get_parent(); w; w = w->get_parent()) {
      if (dynamic_cast<Gtk::Overlay*>(w) && w->get_parent() && dynamic_cast<Gtk::Window*>(w->get_parent())) break;
      below = w;
    }
  }
  // Both links are set before the slide-in, so a dismiss made before the slide runs finds them,
  // and the guard in slideIn then sees the screen closed.
  presented_ = controller;
  controller->presenting_ = weak_from_this();
  controller->layer_ = std::make_unique<PresentationLayer>(*host, *controller, below);
  std::weak_ptr<ViewController> weakPresented = controller;
  auto slideIn = [weakPresented, animated, completion = std::move(completion)]() mutable {
    auto presented = weakPresented.lock();
    // Closed again before it came in: there is nothing to show.
    if (!presented || !presented->layer_ || !presented->presenting_.lock()) return;
    presented->layer_->show(animated, [weakPresented, animated, completion = std::move(completion)] {
      if (auto shown = weakPresented.lock()) shown->viewDidAppear(animated);
      if (completion) completion();
    });
    // In the window by now (so it can reach it), not yet slid into place.
    presented->viewWillAppear(animated);
  };
  if (animated)
    controller->whenReadyToSlideIn(std::move(slideIn));
  else
    slideIn();
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
  if (presented_) {
    presented_->finishDismissal(animated, std::move(completion));
    return;
  }
  if (auto presenter = presenting_.lock()) {
    finishDismissal(animated, std::move(completion));
    return;
  }
  // With nothing to close, the completion still runs, later from the idle loop rather than inside
  // this call.
  if (completion) Glib::signal_idle().connect_once(completion);
}

void ViewController::finishDismissal(bool animated, std::function<void()> completion) {
  auto presenter = presenting_.lock();
  if (!layer_ || !presenter) return;
  // Anything this screen itself presents goes first, without animation.
  if (presented_) presented_->finishDismissal(false, {});
  // self is captured by the hide callback, so the screen stays alive until its layer has gone even
  // if nothing else holds it; the presenter is held weakly.
  auto self = shared_from_this();
  // The presenter may present again while this one is still sliding away.
  if (presenter->presented_ == self) presenter->presented_.reset();
  self->presenting_.reset();
  viewWillDisappear(animated);
  std::weak_ptr<ViewController> weakPresenter = presenter;
  layer_->hide(animated, [self, weakPresenter, animated, completion = std::move(completion)] {
    self->layer_.reset();
    self->viewDidDisappear(animated);
    if (auto below = weakPresenter.lock()) below->presentedViewControllerDidDismiss(*self);
    if (completion) completion();
  });
}

}  // namespace ui
