/*
 * Keeps a stack of screen controllers whose widgets are pages of one Gtk::Stack, with a bar of
 * back button and title laid over its top. Pushing and popping switch the visible page with a
 * slide and send the will-appear and will-disappear calls at once. The did-appear and
 * did-disappear calls come from a timer that fires after the slide. Popped controllers wait in
 * leaving_ until that timer calls removeFinishedPages, which detaches their pages. updateBar reads
 * the top controller after each change.
 */
#include "platform/ui/NavigationController.hpp"

#include <gtkmm.h>

#include "platform/services/core/SystemTexts.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"

namespace ui {

namespace {

constexpr unsigned kSlideMs = 300;
constexpr double kBarHeight = 44;

class PageStack : public View {
 public:
  PageStack() : View(new Gtk::Stack()) {
    stack().set_hhomogeneous(true);
    stack().set_vhomogeneous(true);
    stack().set_interpolate_size(false);
  }
  Gtk::Stack& stack() { return static_cast<Gtk::Stack&>(widget()); }
};

bool rightToLeft() { return Gtk::Widget::get_default_direction() == Gtk::TextDirection::RTL; }

}  // namespace

std::shared_ptr<NavigationController> NavigationController::create(const std::shared_ptr<ViewController>& root) {
  auto nav = std::shared_ptr<NavigationController>(new NavigationController());
  // Called for its effect: pages_ and the bar controls are only set by loadView, and everything
  // below uses them.
  nav->view();
  if (root) {
    root->navigationController_ = nav;
    nav->stack_.push_back(root);
    nav->pages_->add(root->screenWidget());
    nav->pages_->set_visible_child(root->screenWidget());
    nav->updateBar();
  }
  return nav;
}

NavigationController::~NavigationController() {
  for (auto& c : stack_) {
    // The view is checked as loaded first, so a screen that never got a widget is not asked for
    // one.
    if (c->isViewLoaded() && c->screenWidget().get_parent() == pages_) pages_->remove(c->screenWidget());
  }
  for (auto& c : leaving_) {
    if (c->isViewLoaded() && c->screenWidget().get_parent() == pages_) pages_->remove(c->screenWidget());
  }
}

void NavigationController::loadView() {
  // Its two parts are placed by frames: a screen whose content changes size
  // (a grid that grows or shrinks) then re-measures the page stack and
  // nothing else, instead of re-solving the window's outermost layout.
  setView(std::make_shared<View>(LayoutMode::Frames));
  auto root = view();
  root->setBackgroundColor(Color::systemBackground());
  bar_ = std::make_shared<View>();
  backButton_ = std::make_shared<Button>();
  backButton_->setImage(Image::systemNamed("chevron.backward"));
  backButton_->setTitle(services::systemText(services::SystemText::back));
  backButton_->setTitleColor(Color::systemBlue());
  // The button is owned by this controller, so capturing raw this ties the action to the
  // controller's own life.
  backButton_->addAction([this] { popViewController(true); });
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::system(17, FontWeight::Semibold));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  auto pages = std::make_shared<PageStack>();
  pages_ = &pages->stack();
  content_ = pages;

  // A screen's root view spans the whole window; a shown bar lies over its
  // top edge, drawing only its controls.
  root->addSubview(content_);
  root->addSubview(bar_);
  bar_->addSubview(backButton_);
  bar_->addSubview(titleLabel_);
  // The page stack has no frame, so it fills the window; the bar spans its top.
  std::weak_ptr<View> weakBar = bar_;
  root->setLayoutHandler([weakBar](Size bounds) {
    // The bar is pinned to the top at 44 points high; a 390-wide window gives the frame {0, 0,
    // 390, 44}. It is captured weakly so the handler does not hold the bar.
    if (auto bar = weakBar.lock()) bar->setFrame({0, 0, bounds.width, kBarHeight});
  });
  backButton_->makeConstraints([](ConstraintMaker& make) {
    make.leading().equalToSuperview().offset(8);
    make.centerY().equalToSuperview();
  });
  titleLabel_->makeConstraints([](ConstraintMaker& make) {
    make.centerX().equalToSuperview();
    make.centerY().equalToSuperview();
    // The title may take at most 60% of the bar, for example 234 of 390.
    make.width().lessThanOrEqualToSuperview().multipliedBy(0.6);
  });
}

void NavigationController::viewWillAppear(bool animated) {
  // Only the top screen is told; screens lower in the stack are hidden pages.
  if (auto top = topViewController()) top->viewWillAppear(animated);
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
  return stack_.empty() ? nullptr : stack_.back();
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
  if (!controller) return;
  view();
  auto previous = topViewController();
  controller->navigationController_ = std::static_pointer_cast<NavigationController>(shared_from_this());
  auto& page = controller->screenWidget();
  // A controller that is still a page, such as one popped moments ago, is not added to the stack
  // twice.
  if (page.get_parent() != pages_) pages_->add(page);
  stack_.push_back(controller);
  // The old screen hears will-disappear before the new one hears will-appear, both before the
  // slide starts.
  if (previous) previous->viewWillDisappear(animated);
  controller->viewWillAppear(animated);
  pages_->set_transition_duration(animated ? kSlideMs : 0);
  // The slide direction is mirrored for right-to-left text, so a pushed screen always comes from
  // the reading end.
  pages_->set_transition_type(rightToLeft() ? Gtk::StackTransitionType::SLIDE_RIGHT
                                            : Gtk::StackTransitionType::SLIDE_LEFT);
  pages_->set_visible_child(page);
  updateBar();
  std::weak_ptr<ViewController> weakNew = controller, weakOld = previous;
  // Weak captures let a controller released during the slide miss its did-* call. Without
  // animation the delay is 0, but the calls still wait for the main loop.
  Glib::signal_timeout().connect_once(
      [weakNew, weakOld, animated] {
        if (auto old = weakOld.lock()) old->viewDidDisappear(animated);
        if (auto now = weakNew.lock()) now->viewDidAppear(animated);
      },
      animated ? kSlideMs : 0);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  // The root screen is never popped, and a stack of zero or one gives nullptr.
  if (stack_.size() <= 1) return nullptr;
  auto leaving = stack_.back();
  stack_.pop_back();
  auto now = stack_.back();
  leaving->viewWillDisappear(animated);
  now->viewWillAppear(animated);
  pages_->set_transition_duration(animated ? kSlideMs : 0);
  pages_->set_transition_type(rightToLeft() ? Gtk::StackTransitionType::SLIDE_LEFT
                                            : Gtk::StackTransitionType::SLIDE_RIGHT);
  pages_->set_visible_child(now->screenWidget());
  // Kept in leaving_ so its page remains a child of the stack while it slides out.
  leaving_.push_back(leaving);
  updateBar();
  std::weak_ptr<NavigationController> weakSelf =
      std::static_pointer_cast<NavigationController>(shared_from_this());
  std::weak_ptr<ViewController> weakNow = now;
  Glib::signal_timeout().connect_once(
      [weakSelf, weakNow, leaving, animated] {
        leaving->viewDidDisappear(animated);
        if (auto now = weakNow.lock()) now->viewDidAppear(animated);
        if (auto self = weakSelf.lock()) self->removeFinishedPages();
      },
      (animated ? kSlideMs : 0) + 20);
  return leaving;
}

void NavigationController::removeFinishedPages() {
  for (auto& c : leaving_) {
    // A popped screen that was pushed again before the timer fired keeps its page.
    bool stillOnStack = std::find(stack_.begin(), stack_.end(), c) != stack_.end();
    if (!stillOnStack && c->screenWidget().get_parent() == pages_) pages_->remove(c->screenWidget());
    c->navigationController_.reset();
  }
  leaving_.clear();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
  barHidden_ = hidden;
  view();
  bar_->setHidden(hidden);
}

void NavigationController::updateBar() {
  auto top = topViewController();
  // The back control is hidden at the root or when the top screen asks for it.
  backButton_->setHidden(stack_.size() <= 1 || (top && top->hidesBackButton));
  titleLabel_->setText(top ? top->title : "");
}

bool NavigationController::tapBackButton() {
  // Refreshed first so the check reflects the current top screen; a hidden bar or back control
  // makes the tap return false.
  updateBar();
  if (barHidden_ || backButton_->isHidden()) return false;
  return backButton_->tap();
}

}  // namespace ui
