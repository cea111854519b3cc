/*
 * Checks that views land where their constraints put them, in both layout directions, and that the
 * drawn pixels match. Each test builds a screen, shows it with makeShownWindow, and spins the main
 * loop until layout has given a view a size. It then reads frames through frameOf or pixels from a
 * snapshot file. The right-to-left flag belongs to ui::Application as a whole, so the table
 * fixture turns it off after every case. Expected numbers take the root view as 390 wide and 844
 * high.
 */
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "platform/ui/Application.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/ViewController.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;

namespace {

// A screen whose viewDidLoad places one box with the constraints a test gives.
class BoxScreen : public ui::ViewController {
 public:
  // Keeps the constraints for later, because the box only exists once viewDidLoad runs.
  explicit BoxScreen(std::function<void(ui::ConstraintMaker&)> constraints) : constraints_(std::move(constraints)) {}
  void viewDidLoad() override {
    box = std::make_shared<ui::View>();
    box->setBackgroundColor(ui::Color::systemRed());
    // The box joins the root view before its constraints are made, since equalToSuperview and the
    // offsets are measured against that superview.
    view()->addSubview(box);
    box->makeConstraints(constraints_);
  }
  // Public so tests can read the box's frame or change it; it stays empty until the view has
  // loaded.
  std::shared_ptr<ui::View> box;

 private:
  std::function<void(ui::ConstraintMaker&)> constraints_;
};

struct Frame {
  double x, y, w, h;
};

// Gives the origin of v in the coordinates of in, plus v's size. When originIn yields nothing, x
// and y come back as -1, so the comparison fails visibly instead of reading an empty result.
Frame frameOf(const std::shared_ptr<ui::View>& v, const std::shared_ptr<ui::View>& in) {
  auto origin = v->originIn(*in);
  return {origin ? origin->first : -1, origin ? origin->second : -1, v->width(), v->height()};
}

struct LayoutCase {
  const char* name;
  bool rtl;
  std::function<void(ui::ConstraintMaker&)> constraints;
  Frame expected;
};

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {
 protected:
  // Resets the shared right-to-left flag after each case, so a right-to-left case cannot leak into
  // the cases and tests that follow.
  void TearDown() override { ui::Application::setRightToLeft(false); }
};

TEST_P(LayoutTable, PlacesTheBoxWhereTheConstraintsSay) {
  const auto& c = GetParam();
  // Set before the screen is built and shown, so the constraints are solved in the chosen
  // direction.
  ui::Application::setRightToLeft(c.rtl);
  auto screen = std::make_shared<BoxScreen>(c.constraints);
  auto window = makeShownWindow(screen);
  // A width above zero means the constraints have been solved at least once; reading the frame
  // earlier would give zeros.
  ASSERT_TRUE(spinUntil([&] { return screen->box->width() > 0; }));
  auto f = frameOf(screen->box, screen->view());
  EXPECT_DOUBLE_EQ(f.x, c.expected.x) << c.name;
  EXPECT_DOUBLE_EQ(f.y, c.expected.y) << c.name;
  EXPECT_DOUBLE_EQ(f.w, c.expected.w) << c.name;
  EXPECT_DOUBLE_EQ(f.h, c.expected.h) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Constraints, LayoutTable,
    ::testing::Values(
        LayoutCase{"leading and top constants", false,
                   [](auto& m) {
                     m.leading().equalToSuperview().offset(25);
                     m.top().equalToSuperview().offset(40);
                     m.size(100, 50);
                   },
                   {25, 40, 100, 50}},
        LayoutCase{"leading turns to the right edge right to left", true,
                   [](auto& m) {
                     // Right to left, leading is the right edge, so x = 390 - 25 - 100 = 265.
                     m.leading().equalToSuperview().offset(25);
                     m.top().equalToSuperview().offset(40);
                     m.size(100, 50);
                   },
                   {390 - 25 - 100, 40, 100, 50}},
        LayoutCase{"trailing inset keeps its meaning right to left", true,
                   [](auto& m) {
                     // Here trailing is the left edge, and the negative offset still means inward.
                     // That gives x = 10 and y = 844 - 20 - 50 = 774.
                     m.trailing().equalToSuperview().offset(-10);
                     m.bottom().equalToSuperview().offset(-20);
                     m.size(50, 50);
                   },
                   {10, 844 - 20 - 50, 50, 50}},
        LayoutCase{"left stays left right to left", true,
                   [](auto& m) {
                     // left and right ignore the layout direction, unlike leading and trailing.
                     m.left().equalToSuperview().offset(5);
                     m.top().equalToSuperview();
                     m.size(10, 10);
                   },
                   {5, 0, 10, 10}},
        LayoutCase{"centred with a fraction of the width", false,
                   [](auto& m) {
                     // The width is 0.4 * 390 = 156, so when centred, x = (390 - 156) / 2 = 117
                     // and y = (844 - 120) / 2 = 362.
                     m.centerEqualToSuperview();
                     m.width().equalToSuperview().multipliedBy(0.4);
                     m.height().equalTo(120);
                   },
                   {117, 362, 156, 120}},
        LayoutCase{"at most: a required upper bound beats a weaker wish", false,
                   [](auto& m) {
                     m.leading().equalToSuperview();
                     m.top().equalToSuperview();
                     m.height().equalTo(10);
                     // The high-priority wish for 500 yields to the unmarked at-most bound, so the
                     // expected width is 300.
                     m.width().equalTo(500).priority(ui::kPriorityHigh);
                     m.width().lessThanOrEqualTo(300);
                   },
                   {0, 0, 300, 10}},
        LayoutCase{"at least: a required lower bound beats a weaker wish", false,
                   [](auto& m) {
                     m.leading().equalToSuperview();
                     m.top().equalToSuperview();
                     m.height().equalTo(10);
                     // The low-priority wish for 20 yields to the unmarked floor of 64.
                     m.width().equalTo(20).priority(ui::kPriorityLow);
                     m.width().greaterThanOrEqualTo(64);
                   },
                   {0, 0, 64, 10}},
        LayoutCase{"edges with an inset", false, [](auto& m) { m.edgesEqualToSuperview(8); },
                   {8, 8, 390 - 16, 844 - 16}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so every other character becomes
      // '_'; "at most: a" turns into "at_most__a". The cast to unsigned char keeps isalnum defined
      // for bytes above 127.
      std::string n = info.param.name;
      for (auto& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(Layout, SiblingConstraintsChainViews) {
  auto screen = std::make_shared<BoxScreen>([](auto& m) {
    m.top().equalToSuperview().offset(100);
    m.leading().equalToSuperview().offset(20);
    m.size(50, 30);
  });
  // Calling view() loads the screen, so viewDidLoad has created box before the label's constraints
  // refer to it.
  screen->view();
  auto label = std::make_shared<ui::Label>("Below");
  screen->view()->addSubview(label);
  label->makeConstraints([&](ui::ConstraintMaker& m) {
    // The label's top sits 12 below the box's bottom (100 + 30 + 12 = 142), and its leading edge
    // matches the box's at 20.
    m.top().equalTo(ui::bottomOf(screen->box)).offset(12);
    m.leading().equalTo(screen->box);
  });
  auto window = makeShownWindow(screen);
  ASSERT_TRUE(spinUntil([&] { return label->height() > 0; }));
  auto f = frameOf(label, screen->view());
  EXPECT_DOUBLE_EQ(f.x, 20);
  EXPECT_DOUBLE_EQ(f.y, 142);
}

TEST(Snapshot, WritesThePixelsOfTheWindow) {
  auto screen = std::make_shared<BoxScreen>([](auto& m) {
    m.leading().equalToSuperview().offset(25);
    m.top().equalToSuperview().offset(40);
    m.size(100, 50);
  });
  auto window = makeShownWindow(screen);
  // An empty file name stops the test before any pixel is read.
  auto file = snapshot(*window, "layout-red-box");
  ASSERT_FALSE(file.empty());
  // (30, 45) lies inside the box, which spans x 25 to 125 and y 40 to 90; (10, 10) lies on the
  // root view's white outside it.
  auto inside = pixelAt(file, 30, 45);
  auto outside = pixelAt(file, 10, 10);
  EXPECT_GT(inside.r, 200);
  EXPECT_LT(inside.g, 100);
  EXPECT_EQ(outside.r, 255);
  EXPECT_EQ(outside.g, 255);
}

TEST(View, HiddenAndTransparentViewsAreNotShown) {
  auto screen = std::make_shared<BoxScreen>([](auto& m) { m.size(10, 10); });
  auto window = makeShownWindow(screen);
  EXPECT_TRUE(screen->box->isShownOnScreen());
  screen->box->setHidden(true);
  EXPECT_FALSE(screen->box->isShownOnScreen());
  screen->box->setHidden(false);
  // The box is unhidden first, so only the parent's zero alpha can explain the box not being
  // shown: an ancestor's alpha counts too.
  screen->view()->setAlpha(0);
  EXPECT_FALSE(screen->box->isShownOnScreen());
}

TEST(View, TapActionsRunInOrderAndNotWhenInteractionIsOff) {
  auto view = std::make_shared<ui::View>();
  std::vector<int> order;
  view->addTapAction([&] { order.push_back(1); });
  view->addTapAction([&] { order.push_back(2); });
  // performTap reports whether it ran any actions, and it runs them in the order they were added.
  EXPECT_TRUE(view->performTap());
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  view->setUserInteractionEnabled(false);
  // With interaction off, the tap is refused and neither action runs again.
  EXPECT_FALSE(view->performTap());
  EXPECT_EQ(order.size(), 2u);
  auto plain = std::make_shared<ui::View>();
  EXPECT_FALSE(plain->performTap()) << "a view without actions does nothing";
}

}  // namespace

namespace {

TEST(Layout, ALabelPinnedByOneEdgeTakesItsTextsWidthAndFollowsNewText) {
  auto screen = std::make_shared<BoxScreen>([](auto& m) {
    m.top().equalToSuperview().offset(50);
    m.leading().equalToSuperview().offset(20);
    m.size(300, 25);
  });
  // Loads the screen so box exists before the label is added into it.
  screen->view();
  auto label = std::make_shared<ui::Label>("Back");
  screen->box->addSubview(label);
  // Only the leading edge and the vertical centre are pinned, so the label's width has to come
  // from its text.
  label->makeConstraints([](ui::ConstraintMaker& m) {
    m.leading().equalToSuperview().offset(28);
    m.centerY().equalToSuperview();
  });
  auto window = makeShownWindow(screen);
  // Its own size arrives once it is realised, a frame or so after showing.
  EXPECT_TRUE(spinUntil([&] { return label->width() > 25; }, std::chrono::seconds(2)))
      << "the label shrank to an ellipsis: " << label->width();
  // The width with the short text serves as a baseline; the longer text must more than double it.
  const double shortWidth = label->width();
  label->setText("Back to the settings");
  ASSERT_TRUE(spinUntil([&] { return label->width() > shortWidth * 2; }, std::chrono::seconds(2)))
      << "the label kept its old width: " << label->width();
}

// A blue panel with one child over it. A panel leaves its own fill out only
// where a child paints every pixel of it opaquely; whatever the child turns
// into afterwards, what is drawn shows the panel wherever the child lets it
// through.
class FillScreen : public ui::ViewController {
 public:
  void viewDidLoad() override {
    panel = std::make_shared<ui::View>();
    panel->setBackgroundColor(ui::Color::rgb(0, 0, 255));
    view()->addSubview(panel);
    // The panel spans x and y 20 to 220, so (120, 120) is its middle. The child fills the panel
    // with no inset.
    panel->makeConstraints([](ui::ConstraintMaker& m) {
      m.leading().equalToSuperview().offset(20);
      m.top().equalToSuperview().offset(20);
      m.size(200, 200);
    });
    child = std::make_shared<ui::View>();
    panel->addSubview(child);
    child->makeConstraints([](ui::ConstraintMaker& m) { m.edgesEqualToSuperview(); });
  }
  std::shared_ptr<ui::View> panel, child;
};

TEST(View, APanelsFillShowsWhereverWhatCoversItLetsItThrough) {
  auto screen = std::make_shared<FillScreen>();
  auto window = makeShownWindow(screen);
  struct Step {
    const char* name;
    std::function<void(FillScreen&)> change;
    int red, green, blue;  // at the middle of the panel
  };
  const ui::Color green = ui::Color::rgb(0, 200, 0);
  // The steps run in order on the same screen, each starting from what the one before left. A
  // faded opaque green mixes like a half-transparent fill: green 200 / 2 = 100 and blue 255 / 2 ≈
  // 128.
  const Step steps[] = {
      {"opaque child", [&](FillScreen& s) { s.child->setBackgroundColor(green); }, 0, 200, 0},
      // Half green over the panel's blue, not over the white window.
      {"translucent child", [](FillScreen& s) { s.child->setBackgroundColor(ui::Color::rgb(0, 200, 0, 0.5)); }, 0,
       100, 128},
      {"opaque again", [&](FillScreen& s) { s.child->setBackgroundColor(green); }, 0, 200, 0},
      {"child faded", [](FillScreen& s) { s.child->setAlpha(0.5); }, 0, 100, 128},
      {"child shown fully again", [](FillScreen& s) { s.child->setAlpha(1); }, 0, 200, 0},
      {"child hidden", [](FillScreen& s) { s.child->setHidden(true); }, 0, 0, 255},
      {"child back, clear", [](FillScreen& s) {
         s.child->setHidden(false);
         s.child->setBackgroundColor(ui::Color::clear());
       }, 0, 0, 255},
      {"child over the left half only", [&](FillScreen& s) {
         s.child->setBackgroundColor(green);
         // remakeConstraints replaces the fill-the-panel constraints. At 90 wide the child covers
         // x 20 to 110, so the middle at 120 shows bare blue.
         s.child->remakeConstraints([](ui::ConstraintMaker& m) {
           m.leading().equalToSuperview();
           m.top().equalToSuperview();
           m.bottom().equalToSuperview();
           m.width().equalTo(90);
         });
       }, 0, 0, 255},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(*screen);
    // Each step writes its own snapshot file, named after the step.
    auto file = snapshot(*window, std::string("panel-fill-") + step.name);
    ASSERT_FALSE(file.empty());
    const auto middle = pixelAt(file, 120, 120);
    // A tolerance of 6 absorbs rounding in blending, such as the 127.5 of half-strength blue being
    // expected as 128.
    EXPECT_NEAR(middle.r, step.red, 6);
    EXPECT_NEAR(middle.g, step.green, 6);
    EXPECT_NEAR(middle.b, step.blue, 6);
    // Outside the panel, the screen's own white.
    const auto outside = pixelAt(file, 10, 10);
    EXPECT_EQ(outside.r, 255);
    EXPECT_EQ(outside.b, 255);
  }
}

}  // namespace
