#pragma once
#include <memory>
#include <vector>

#include "platform/ui/ViewController.hpp"

namespace Gtk {
class Stack;
}

namespace ui {

class Button;
class Label;

// A stack of screens: push and pop slide them in and out. A thin bar with a
// back control sits on top unless hidden.
class NavigationController : public ViewController {
 public:
  static std::shared_ptr<NavigationController> create(const std::shared_ptr<ViewController>& root);
  ~NavigationController() override;

  void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  std::shared_ptr<ViewController> popViewController(bool animated);
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  std::shared_ptr<ViewController> topViewController() const;

  void setNavigationBarHidden(bool hidden, bool animated);
  bool isNavigationBarHidden() const { return barHidden_; }
  // Test driver: the bar's back control, as a person would tap it.
  bool tapBackButton();

  void loadView() override;
  void viewWillAppear(bool animated) override;

 private:
  NavigationController() = default;
  void updateBar();
  void removeFinishedPages();

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::vector<std::shared_ptr<ViewController>> leaving_;
  Gtk::Stack* pages_ = nullptr;
  std::shared_ptr<View> bar_;
  std::shared_ptr<Button> backButton_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<View> content_;
  bool barHidden_ = false;
};

}  // namespace ui
