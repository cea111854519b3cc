/*
 * Drives a NavigationController through pushes, pops, the back button and bar hiding. The tests
 * check life cycle order, geometry and which way the back chevron points. Recorder screens append
 * their calls to a log that each test clears between steps, so each expectation covers only one
 * action. The last test closes the window first and drops the objects afterwards.
 */
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ContextMenu.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Records its life cycle calls.
class Recorder : public ui::ViewController {
 public:
  // The log is borrowed, not owned, and must outlive the recorder; here both are locals of the
  // same test.
  explicit Recorder(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  void viewDidLoad() override { log_->push_back(name_ + ".didLoad"); }
  void viewWillAppear(bool) override { log_->push_back(name_ + ".willAppear"); }
  void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }

 private:
  std::string name_;
  std::vector<std::string>* log_;
};

TEST(NavigationController, PushAndPopCallTheLifeCycleOnce) {
  std::vector<std::string> log;
  auto root = std::make_shared<Recorder>("root", &log);
  auto nav = ui::NavigationController::create(root);
  auto window = makeShownWindow(nav);
  // Showing the root loads it and makes it appear, once each.
  EXPECT_EQ(log, (std::vector<std::string>{"root.didLoad", "root.willAppear"}));

  log.clear();
  auto second = std::make_shared<Recorder>("second", &log);
  nav->pushViewController(second, true);
  // A push loads the new screen first; then the old one gets willDisappear before the new one gets
  // willAppear.
  EXPECT_EQ(log, (std::vector<std::string>{"second.didLoad", "root.willDisappear", "second.willAppear"}));
  EXPECT_EQ(window->topViewController(), second);
  EXPECT_EQ(second->navigationController(), nav);
  // Visibility can switch a frame or more later, so the test waits for it instead of checking at
  // once.
  ASSERT_TRUE(spinUntil([&] { return second->view()->isShownOnScreen() && !root->view()->isShownOnScreen(); }));

  log.clear();
  EXPECT_TRUE(nav->tapBackButton());
  // Going back loads nothing again, so only the disappear and appear calls run.
  EXPECT_EQ(log, (std::vector<std::string>{"second.willDisappear", "root.willAppear"}));
  EXPECT_EQ(window->topViewController(), root);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  // With only the root left, popping returns null.
  EXPECT_EQ(nav->popViewController(false), nullptr) << "the root is never popped";
}

TEST(NavigationController, HiddenBarOrHiddenBackButtonOffersNoWayBack) {
  std::vector<std::string> log;
  auto nav = ui::NavigationController::create(std::make_shared<Recorder>("root", &log));
  auto window = makeShownWindow(nav);
  EXPECT_FALSE(nav->tapBackButton()) << "nothing to go back to";

  auto second = std::make_shared<Recorder>("second", &log);
  // Set before the push, so the pushed screen arrives offering no back control.
  second->hidesBackButton = true;
  nav->pushViewController(second, false);
  EXPECT_FALSE(nav->tapBackButton());

  second->hidesBackButton = false;
  // The back button is allowed again, but a hidden bar still refuses the tap, and the pushed
  // screen stays on top.
  nav->setNavigationBarHidden(true, true);
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_FALSE(nav->tapBackButton());
  EXPECT_EQ(window->topViewController(), second);
}

TEST(NavigationController, ScreenSpansTheWindowWithTheBarLyingOverIt) {
  std::vector<std::string> log;
  auto root = std::make_shared<Recorder>("root", &log);
  auto nav = ui::NavigationController::create(root);
  auto window = makeShownWindow(nav);
  ASSERT_TRUE(spinUntil([&] { return root->view()->height() > 0; }));
  // Shown or hidden, the bar never moves the screen.
  for (bool hidden : {false, true, false}) {
    SCOPED_TRACE(hidden ? "bar hidden" : "bar shown");
    nav->setNavigationBarHidden(hidden, false);
    // Lets the bar's change settle before any frame is read.
    ASSERT_TRUE(waitUntilStill(*window));
    auto origin = root->view()->originIn(*nav->view());
    ASSERT_TRUE(origin);
    EXPECT_DOUBLE_EQ(origin->second, 0);
    // The screen keeps the full 390 by 844 window whether or not the bar shows.
    EXPECT_DOUBLE_EQ(root->view()->height(), 844);
    EXPECT_DOUBLE_EQ(root->view()->width(), 390);
    if (hidden) continue;
    // The bar: a strip 44 high across the top of the window.
    auto buttons = descendants<ui::Button>(nav->view());
    ASSERT_FALSE(buttons.empty());
    // The bar is found as the parent of the first button in the tree.
    auto* bar = buttons.front()->superview();
    ASSERT_NE(bar, nullptr);
    auto barOrigin = bar->originIn(*nav->view());
    ASSERT_TRUE(barOrigin);
    EXPECT_DOUBLE_EQ(barOrigin->first, 0);
    EXPECT_DOUBLE_EQ(barOrigin->second, 0);
    EXPECT_DOUBLE_EQ(bar->width(), 390);
    EXPECT_DOUBLE_EQ(bar->height(), 44);
  }
}

// The bar's back control sits at the leading edge with its chevron pointing
// out of the screen: left in a left-to-right layout, right in a right-to-left one.
TEST(NavigationController, BackChevronPointsOutOfTheScreen) {
  for (bool rightToLeft : {false, true}) {
    SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
    ui::Application::setRightToLeft(rightToLeft);
    auto nav = ui::NavigationController::create(std::make_shared<ui::ViewController>());
    auto window = makeShownWindow(nav);
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    std::shared_ptr<ui::Button> back;
    // Keeps the last button that is shown on screen, which is taken as the back control.
    ASSERT_TRUE(spinUntil([&] {
      for (auto& button : descendants<ui::Button>(nav->view()))
        if (button->isShownOnScreen()) back = button;
      return back != nullptr;
    }));
    Gtk::Widget* chevron = nullptr;
    // Walks down the chain of first children, scanning each level's siblings, and stops at the
    // first visible Gtk::Picture, taken as the chevron.
    for (auto* child = back->widget().get_first_child(); child && !chevron; child = child->get_first_child()) {
      for (auto* w = child; w && !chevron; w = w->get_next_sibling())
        if (dynamic_cast<Gtk::Picture*>(w) && w->get_visible()) chevron = w;
    }
    ASSERT_NE(chevron, nullptr);
    auto shot = snapshot(*window, rightToLeft ? "navigation-back-chevron-rtl" : "navigation-back-chevron");
    EXPECT_STREQ(toString(chevronPointing(shot, *window, *chevron)), rightToLeft ? "right" : "left");
    auto origin = back->originIn(*nav->view());
    ASSERT_TRUE(origin);
    const double middle = origin->first + back->width() / 2;
    // 195 is half of the 390-wide window, so the control's centre must fall in the leading half.
    EXPECT_TRUE(rightToLeft ? middle > 195 : middle < 195) << "at the leading edge";
    // Drops the window before the next direction, so each pass builds a fresh one.
    window.reset();
  }
  // Restores left to right for the tests that follow.
  ui::Application::setRightToLeft(false);
}

}  // namespace

namespace {

// A person closes the window: GTK destroys it before the scene lets go of
// its screens at exit, and nothing may complain (a warning fails the test).
TEST(NavigationController, ClosingTheWindowThenDroppingTheScreensIsQuiet) {
  std::vector<std::string> log;
  auto root = std::make_shared<Recorder>("root", &log);
  auto nav = ui::NavigationController::create(root);
  auto window = makeShownWindow(nav);
  auto second = std::make_shared<Recorder>("second", &log);
  nav->pushViewController(second, false);
  auto leaf = std::make_shared<ui::Label>("entry");
  second->view()->addSubview(leaf);
  // Hangs a context menu on a view deep inside the pushed screen, so the teardown also covers a
  // menu whose widgets GTK has already destroyed; its builder offers no menu.
  auto menu = std::make_unique<ui::ContextMenu>(*leaf, [] { return std::optional<ui::Menu>(); });
  ASSERT_TRUE(spinUntil([&] { return leaf->isShownOnScreen(); }));

  window->gtkWindow().close();
  // A null gobj() means GTK has destroyed the underlying window.
  ASSERT_TRUE(spinUntil([&] { return !window->gtkWindow().gobj(); }));
  // The menu goes before the label it is attached to, followed by the window, the controllers and
  // the label.
  menu.reset();
  window.reset();
  nav.reset();
  second.reset();
  root.reset();
  leaf.reset();
}

}  // namespace
