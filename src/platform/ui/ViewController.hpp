#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.hpp"

namespace Gtk {
class Widget;
}

namespace ui {

class NavigationController;
class Window;
class PresentationLayer;

enum class PresentationStyle {
  Automatic,          // the default sheet: slides up over a dimmed screen; Escape or a click outside closes it
  FullScreen,         // covers the window
  OverFullScreen,     // covers the window; what lies below stays drawn behind transparent parts
  OverCurrentContext  // like OverFullScreen over the presenter's screen
};

// One screen: a root view loaded once, a life cycle, and modal presentation.
class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  ViewController();
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // The root view, made on first use: loadView, then viewDidLoad.
  const std::shared_ptr<View>& view();
  bool isViewLoaded() const { return view_ != nullptr; }

  // Makes the root view; an override builds its own and hands it to setView.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  // Runs on the presenter once a screen it presented has gone (closed by
  // itself or by the presenter, whatever closed it): a screen that stayed
  // underneath learns that what covered it may have changed what it shows.
  virtual void presentedViewControllerDidDismiss(ViewController& /*dismissed*/) {}
  // An animated presentation builds the screen, then hands it what puts it
  // in the window and starts its slide. A screen whose own work needs the
  // main thread first (a page asking for its first answers) may run it
  // later, once: until then it stays out of the window. By default at once.
  virtual void whenReadyToSlideIn(std::function<void()> slideIn) { slideIn(); }

  // Modal presentation. Completion runs once the presented screen is in place.
  void present(const std::shared_ptr<ViewController>& controller, bool animated,
               std::function<void()> completion = {});
  // Closes what this screen presents, or this screen when it was presented.
  void dismiss(bool animated, std::function<void()> completion = {});

  PresentationStyle modalPresentationStyle = PresentationStyle::Automatic;
  // When true, a sheet cannot be closed by Escape or a click outside.
  bool isModalInPresentation = false;

  std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
  // The navigation controller whose stack holds this screen (or its presenter's).
  std::shared_ptr<NavigationController> navigationController() const;
  // Whether the screen is on screen: in a window and not dismissed.
  bool isBeingShown() const;

  std::string title;
  // Navigation item: hides the back control of the bar for this screen.
  bool hidesBackButton = false;

  // For the ui layer: the window this screen's view is in, if any.
  Window* window() const;
  // For the ui layer: the widget that places this screen's view (see ScreenFrame).
  Gtk::Widget& screenWidget();

 protected:
  void setView(std::shared_ptr<View> view) { view_ = std::move(view); }
  friend class NavigationController;
  friend class Window;
  std::weak_ptr<NavigationController> navigationController_;

 private:
  void finishDismissal(bool animated, std::function<void()> completion);

  std::shared_ptr<View> view_;
  std::unique_ptr<Gtk::Widget> frame_;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  std::unique_ptr<PresentationLayer> layer_;  // set on the presented screen
};

}  // namespace ui
