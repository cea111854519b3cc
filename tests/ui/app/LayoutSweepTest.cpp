// Every screen and sheet, at two window sizes and after every way back, checked
// for what is drawn: the laid-out widget tree and Pango's own state. The run's
// language comes from LANG (CTest runs it in English and in Arabic).
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "custom_elements/BackView.hpp"
#include "custom_elements/BlueButton.hpp"
#include "custom_elements/GuideStepView.hpp"
#include "managers/CoreDataManager.hpp"
#include "managers/NetworkMonitorObserver.hpp"
#include "modules/guide/GuideViewController.hpp"
#include "modules/main/AddAppViewController.hpp"
#include "modules/main/MainViewController.hpp"
#include "modules/main/views/AddAppCollectionViewCell.hpp"
#include "modules/main/views/TopCollectionViewCell.hpp"
#include "modules/pin/PinViewController.hpp"
#include "modules/rename/ReNameViewController.hpp"
#include "modules/settings/SettingsViewController.hpp"
#include "modules/settings/views/SettingsCollectionViewCell.hpp"
#include "modules/welcome/FirstWelcomeViewController.hpp"
#include "modules/welcome/SecondWelcomeViewController.hpp"
#include "modules/welcome/controller2/WelcomeTourViewController.hpp"
#include "modules/welcome/controller2/views/WelcomeTourCell.hpp"
#include "modules/web_screen/WebScreen.hpp"
#include "platform/services/core/Bundle.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TextField.hpp"
#include "ui/modules/pin/PinTyping.hpp"
#include "ui/modules/welcome/OnboardingFixture.hpp"
#include "web/support/LoopbackServer.hpp"

using namespace testsupport;
using namespace onboarding;
using namespace std::chrono_literals;

namespace {

// Read once, at static initialisation, from the bundle's language. It sets the right-to-left mode
// in SetUp, the expected chevron directions, the side fromLeading measures from, and which end of
// each tour line is checked.
const bool kArabic = services::Bundle::currentLanguageCode() == std::optional<std::string>("ar");

// Views the screens' own layout lets break a rule.
struct Allowances {
  std::set<const ui::View*> ellipsis;  // may end in "…" (truncation allowed)
  std::set<const ui::View*> outside;   // may reach past its parent
  // Pairs whose overlap is allowed. walk looks them up as (later child, earlier sibling), so
  // overlap() stores both orders.
  std::set<std::pair<const ui::View*, const ui::View*>> overlaps;
  void overlap(const ui::View& a, const ui::View& b) {
    overlaps.insert({&a, &b});
    overlaps.insert({&b, &a});
  }
};

// A rectangle in a reference view's points, from its top-left corner; boxIn always gives a
// non-negative w and h.
struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  double right() const { return x + w; }
  double bottom() const { return y + h; }
  double centerX() const { return x + w / 2; }
  double centerY() const { return y + h / 2; }
};

// Names a view in fault messages: a label or button by its text, anything else by its
// implementation-defined RTTI type name.
std::string describe(const ui::View& v) {
  std::ostringstream out;
  if (auto* label = dynamic_cast<const ui::Label*>(&v)) out << "label \"" << label->text() << "\"";
  else if (auto* button = dynamic_cast<const ui::Button*>(&v)) out << "button \"" << button->title() << "\"";
  else out << typeid(v).name();
  return out.str();
}

// Where a view is drawn in another's coordinates, mirroring included.
Box boxIn(const ui::View& v, const ui::View& reference) {
  auto* from = const_cast<GtkWidget*>(v.widget().gobj());
  auto* to = const_cast<GtkWidget*>(reference.widget().gobj());
  // Maps two opposite corners, (0, 0) and (width, height). Under right-to-left mirroring the first
  // may land to the right of the second, so the box takes the smaller coordinate and the absolute
  // difference. For example, corners mapped to (300, 10) and (200, 40) give x 200, y 10, w 100, h
  // 30.
  graphene_point_t a = GRAPHENE_POINT_INIT(0, 0), b = GRAPHENE_POINT_INIT(float(v.width()), float(v.height())), pa, pb;
  // When either point cannot be mapped, for instance when the widgets share no ancestor, the box
  // is placed at -1e6. The outside-parent check then reports it instead of letting it pass.
  if (!gtk_widget_compute_point(from, to, &a, &pa) || !gtk_widget_compute_point(from, to, &b, &pb))
    return {-1e6, -1e6, 0, 0};
  return {std::min(pa.x, pb.x), std::min(pa.y, pb.y), std::fabs(pb.x - pa.x), std::fabs(pb.y - pa.y)};
}

// Only these four kinds are tested for overlapping siblings; images and containers may lie over
// one another.
bool isControl(const ui::View& v) {
  return dynamic_cast<const ui::Label*>(&v) || dynamic_cast<const ui::Button*>(&v) ||
         dynamic_cast<const ui::TextField*>(&v) || dynamic_cast<const ui::Switch*>(&v);
}

// Gathers fault strings, each prefixed with a context name, instead of failing at once, so one
// check reports every broken rule. The fixture copies them into its list, and TearDown turns each
// one into a failure.
class Sweep {
 public:
  explicit Sweep(std::string where) : where_(std::move(where)) {}

  void fault(const std::string& what) { faults_.push_back(where_ + ": " + what); }
  const std::vector<std::string>& faults() const { return faults_; }

  // A placement of the screen's table, within a point.
  void near(const std::string& what, double actual, double expected) {
    // The tolerance is one point either way: 10.8 against 10 passes, 11.2 fails.
    if (std::fabs(actual - expected) > 1.0) {
      std::ostringstream out;
      out << what << " is " << actual << ", expected " << expected;
      fault(out.str());
    }
  }

  // The tree under `root`: labels whole and inside their frames, views inside
  // their parents, sibling controls apart.
  void check(const ui::View& root, const Allowances& allow = {}) { walk(root, allow); }

  // A collection view's shown cells: inside the list's width, apart from one
  // another, and each cell's own tree.
  void checkCells(ui::CollectionView& list, const Allowances& allow = {}) {
    // Boxes of the cells already checked. Each new cell is compared with all of them, so the cost
    // is quadratic in the number of shown cells.
    std::vector<std::pair<const ui::View*, Box>> shown;
    for (auto& cell : list.visibleCells()) {
      if (!cell->isShownOnScreen()) continue;
      Box b = boxIn(*cell, list);
      if (b.w <= 0 || b.h <= 0) fault("an empty cell in a " + describe(list));
      for (auto& [other, ob] : shown) {
        // Overlap with one point of slack on each axis, so cells that share an edge or cross by
        // less than a point pass. For example, cells at x 0–100 and 99.5–200 do not count, since
        // 99.5 < 100 - 1 is false.
        if (b.x < ob.right() - 1 && ob.x < b.right() - 1 && b.y < ob.bottom() - 1 && ob.y < b.bottom() - 1)
          fault("two cells overlap");
      }
      // Recorded after the comparisons, so a cell is never compared with itself.
      shown.emplace_back(cell.get(), b);
      walk(*cell, allow);
    }
  }

 private:
  // Judges a label by Pango's own layout, not by its allocation. It checks for ellipsis, for
  // characters with no glyph, and for logical extents wider or taller than the label's frame by
  // more than a point.
  void checkLabel(const ui::Label& label, const Allowances& allow) {
    auto* gtkLabel = GTK_LABEL(const_cast<GtkWidget*>(label.widget().gobj()));
    PangoLayout* layout = gtk_label_get_layout(gtkLabel);
    // A label with no layout or no text is skipped, so an empty label never faults.
    if (!layout || label.text().empty()) return;
    if (pango_layout_is_ellipsized(layout) && !allow.ellipsis.count(&label)) fault(describe(label) + " is cut short");
    // Every character has a glyph in some installed font: none is drawn as a box.
    if (const int boxes = pango_layout_get_unknown_glyphs_count(layout); boxes > 0) {
      std::ostringstream out;
      out << describe(label) << " draws " << boxes << " character(s) with no glyph";
      fault(out.str());
    }
    // Pixel extents are already divided by PANGO_SCALE; the logical rectangle, not the ink one, is
    // compared with the frame.
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    if (logical.width > label.width() + 1) {
      std::ostringstream out;
      out << describe(label) << " is " << logical.width << " wide in a frame of " << label.width();
      fault(out.str());
    }
    if (logical.height > label.height() + 1) {
      std::ostringstream out;
      out << describe(label) << " is " << logical.height << " tall in a frame of " << label.height();
      fault(out.str());
    }
  }

  // Depth-first over shown subviews. Each child is boxed in its parent's coordinates, checked
  // against the parent's size, measured for its minimum width and tested against earlier control
  // siblings, and then walked. A hidden child is skipped together with its whole subtree.
  void walk(const ui::View& view, const Allowances& allow) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) checkLabel(*label, allow);
    // Kept per parent, so controls under different parents are never compared. Each new control is
    // compared with those before it, so each pair is seen once, in (later, earlier) order.
    std::vector<const ui::View*> controls;
    for (const auto& child : view.subviews()) {
      if (!child->isShownOnScreen()) continue;
      Box b = boxIn(*child, view);
      // Outside means beyond a one-point margin on any side. In a 390-wide parent, a child at x
      // -0.5 passes, and one whose right edge is 391.5 fails.
      if (!allow.outside.count(child.get()) &&
          (b.x < -1 || b.y < -1 || b.right() > view.width() + 1 || b.bottom() > view.height() + 1)) {
        std::ostringstream out;
        out << describe(*child) << " at (" << b.x << ", " << b.y << ", " << b.w << " x " << b.h
            << ") lies outside its parent (" << view.width() << " x " << view.height() << ")";
        fault(out.str());
      }
      // No view asks for more width than its parent has (a width it was
      // once given, kept as its minimum, would hold the window wide).
      int minimumWidth = 0, naturalWidth = 0;
      // Measured with for_size -1, that is, with no height constraint. Only the minimum is
      // checked; the natural width may exceed the parent.
      gtk_widget_measure(const_cast<GtkWidget*>(child->widget().gobj()), GTK_ORIENTATION_HORIZONTAL, -1, &minimumWidth,
                         &naturalWidth, nullptr, nullptr);
      if (minimumWidth > view.width() + 1) {
        std::ostringstream out;
        out << describe(*child) << " asks for at least " << minimumWidth << " points in a parent " << view.width()
            << " wide";
        fault(out.str());
      }
      // A zero-sized control is neither compared nor added to the list, so it can never be
      // reported as overlapping.
      if (isControl(*child) && b.w > 0 && b.h > 0) {
        for (const ui::View* other : controls) {
          Box o = boxIn(*other, view);
          // Two controls are apart when they are separated on either axis, with up to a point of
          // overlap tolerated; touching edges count as apart.
          const bool apart = b.right() <= o.x + 1 || o.right() <= b.x + 1 || b.bottom() <= o.y + 1 || o.bottom() <= b.y + 1;
          if (!apart && !allow.overlaps.count({child.get(), other}))
            fault(describe(*child) + " overlaps " + describe(*other));
        }
        controls.push_back(child.get());
      }
      // Every shown child is walked whether or not it broke a rule, so faults under a misplaced
      // container are still reported.
      walk(*child, allow);
    }
  }

  std::string where_;
  std::vector<std::string> faults_;
};

// Where each line of a label's text starts and ends, in the label's own points.
std::vector<std::pair<double, double>> lineSpans(const ui::Label& label) {
  auto* gtkLabel = GTK_LABEL(const_cast<GtkWidget*>(label.widget().gobj()));
  PangoLayout* layout = gtk_label_get_layout(gtkLabel);
  int offsetX = 0, offsetY = 0;
  // The offsets place Pango's origin inside the label widget; only x is used, because spans are
  // horizontal.
  gtk_label_get_layout_offsets(gtkLabel, &offsetX, &offsetY);
  std::vector<std::pair<double, double>> spans;
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  // A do-while loop, because the iterator starts on the first line and even an empty layout has
  // one line, so at least one span is returned.
  do {
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    // Extents are in Pango units; dividing by PANGO_SCALE (1024) gives points. A logical.x of 5120
    // is 5 points, and an offset of 3 puts the span's start at 8.
    spans.emplace_back(offsetX + logical.x / double(PANGO_SCALE), offsetX + (logical.x + logical.width) / double(PANGO_SCALE));
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return spans;
}

// A test parameter. Its name appears in fault prefixes and snapshot file names, and its first
// character and height pick the instantiated test's name.
struct WindowSize {
  const char* name;
  ui::Size size;
};
// Two launch sizes; the height above 800 or not decides tall(), and with it the 70- or 30-point
// bottom insets.
const WindowSize kSizes[] = {{"390x844", {390, 844}}, {"375x667", {375, 667}}};
// Sizes a person drags the window to (or maximises it to) and back from.
const ui::Size kResizes[] = {{600, 900}, {375, 667}};

// Writes width x height with no spaces: {600, 900} gives 600x900, in the same form as the kSizes
// names.
std::string sizeName(ui::Size size) {
  std::ostringstream out;
  out << size.width << "x" << size.height;
  return out.str();
}

// Entry titles a person may type: long with spaces, long without, emoji, Arabic.
const AppModel kEntries[] = {
    {std::nullopt, "VK", "Mail for work stuffs", "VK", "http://127.0.0.1:9/"},
    {std::nullopt, "Telegram", "Supercalifragilistic", "Telegram", "http://127.0.0.1:9/"},
    {std::nullopt, "WhatsApp", "🐱 Cats 🐶", "WhatsApp", "http://127.0.0.1:9/"},
    {std::nullopt, "Telegram", "📷 Photos 🌅", "Telegram", "http://127.0.0.1:9/"},
    {std::nullopt, "Messenger", "البريد للعمل", "Messenger", "http://127.0.0.1:9/"},
    {std::nullopt, "VK", "Home", "VK", "http://127.0.0.1:9/"},
};

// The network is up: an entry's page opens without the no-connection alert,
// whatever the machine running the test is connected to.
class Online : public net::PathSource {
 public:
  // Delivers a satisfied path synchronously from start, so the observer has it as soon as
  // monitoring begins.
  void start(Delivery deliver) override { deliver(net::Path{net::PathStatus::satisfied}); }
  void cancel() override {}
};

void goOnline() {
  // A function-local static initialised by a lambda: the source is replaced and monitoring started
  // once per process, while every call still waits for the connected state.
  static const bool started = [] {
    NetworkMonitorObserver::shared().setPathSourceForTesting(std::make_unique<Online>());
    NetworkMonitorObserver::shared().startMonitoring();
    return true;
  }();
  (void)started;
  // An ASSERT in a void helper returns only from goOnline. The caller keeps running after a
  // failure, which is still recorded.
  ASSERT_TRUE(spinUntil([] { return NetworkMonitorObserver::shared().isConnected(); }, 5s));
}

// Each test starts from an emptied store and cleared keys, launches at GetParam().size, and
// gathers every check's faults into one list that TearDown reports. A test therefore goes on past
// a broken layout and shows every fault it found.
class LayoutSweep : public ::testing::TestWithParam<WindowSize> {
 protected:
  void SetUp() override {
    // Set before the launch so the screens are built in the run's direction; TearDown restores
    // left-to-right.
    ui::Application::setRightToLeft(kArabic);
    for (const auto& app : CoreDataManager::shared().fetchApps()) CoreDataManager::shared().deleteApp(app);
    auto& defaults = data::UserDefaults::standard();
    // Removes the four listed keys so that no test inherits another's stored settings.
    for (const char* key : {"hasPassword", "passWord", "isRateUs", "isOndord"}) defaults.removeObject(key);
    size = GetParam().size;
  }
  // The current window size; the launch size is GetParam().size.
  void TearDown() override {
    // Faults are reported after the launch is gone. Those collected before an ASSERT stopped the
    // body still become failures.
    launch.reset();
    ui::Application::setRightToLeft(false);
    for (const auto& f : faults) ADD_FAILURE() << f;
  }

  void start(const std::string& document) {
    // Uses the current size, which is GetParam().size here, because only resizeTo changes it
    // later.
    launch = std::make_unique<Launch>(document, size);
  }
  ui::Window& window() { return launch->window(); }
  // The screens read the window's height once, when they are built: their
  // height-dependent insets stay those of the size the walk started at.
  bool tall() const { return GetParam().size.height > 800; }

  // Resizes the window and waits until the screens' stack spans it.
  void resizeTo(ui::Size to) {
    // size is updated before the wait, so checks that run after a failed wait still expect the
    // requested size.
    window().resize(to);
    size = to;
    const auto& root = *launch->nav()->view();
    // Waits until the navigation root is within a point of the target in both width and height.
    EXPECT_TRUE(spinUntil([&] {
      return std::fabs(root.width() - to.width) < 1 && std::fabs(root.height() - to.height) < 1;
    })) << "the window never took the size " << sizeName(to);
  }

  // A live resize: to each other size and back, the screen's own checks
  // after each step (they read `size`).
  void aroundSizes(const std::string& name, const std::function<void(const std::string&)>& check) {
    // Round trips start and end at the launch size, and a target equal to it is skipped. The
    // 375x667 run goes only to 600x900 and back; the 390x844 run makes two round trips.
    const ui::Size home = GetParam().size;
    for (const ui::Size& other : kResizes) {
      if (other == home) continue;
      resizeTo(other);
      // The check runs twice per trip, away and back, each time with its own name for the fault
      // prefix.
      check(name + ", window resized to " + sizeName(other));
      resizeTo(home);
      check(name + ", window back from " + sizeName(other));
    }
  }

  // Which way each chevron is drawn, from one picture of the window.
  struct Chevron {
    std::string what;
    const ui::View* view;
    testsupport::Pointing expected;
  };
  void expectPointing(const std::string& name, const std::vector<Chevron>& chevrons) {
    // The picture is taken only once the window is still, so a sliding screen is not read
    // mid-animation.
    still();
    // The file name depends only on the size and the language, so each call writes over the
    // previous picture.
    auto shot = snapshot(window(), "sweep-chevrons-" + std::string(GetParam().name) + (kArabic ? "-ar" : "-en"));
    Sweep sweep(std::string(GetParam().name) + (kArabic ? " ar " : " en ") + name);
    bool wrong = false;
    for (const auto& chevron : chevrons) {
      const auto drawn = chevronPointing(shot, window(), chevron.view->widget());
      if (drawn != chevron.expected) {
        wrong = true;
        sweep.fault(chevron.what + "'s chevron points " + toString(drawn) + ", expected " + toString(chevron.expected));
      }
    }
    // Later steps write over the picture: keep the one that showed the fault.
    if (wrong && !shot.empty()) {
      std::error_code ignored;
      std::filesystem::copy_file(shot, shot.parent_path() / (shot.stem().string() + "-fault.png"),
                                 std::filesystem::copy_options::overwrite_existing, ignored);
    }
    collect(sweep);
  }
  // Back controls point to the edge they sit at; onward ones away from it.
  static testsupport::Pointing backward() { return kArabic ? Pointing::Right : Pointing::Left; }
  // In Arabic the leading edge is the right one, so back points right and onward points left.
  static testsupport::Pointing onward() { return kArabic ? Pointing::Left : Pointing::Right; }

  void still() { EXPECT_TRUE(waitUntilStill(window())) << "the window never came to rest"; }

  // A layout request reaching a screen that is covered or sliding in (a
  // text or picture of it changing, say): it must be laid out right when
  // it comes back into view.
  static void requestLayout(const std::shared_ptr<ui::ViewController>& screen) {
    // Only queues a resize on the screen's root; GTK lays it out on a later frame, after the test
    // has moved the screen out of or into view.
    screen->view()->widget().queue_resize();
  }

  void collect(const Sweep& sweep) { faults.insert(faults.end(), sweep.faults().begin(), sweep.faults().end()); }

  // Standard checks of a full screen: its root spans the window.
  Sweep screen(const std::string& name, const std::shared_ptr<ui::ViewController>& controller,
               std::optional<ui::Size> windowSize = std::nullopt) {
    // The tour passes its size explicitly; all other callers use the current size, so after a
    // resize the root must span the new size.
    const ui::Size at = windowSize.value_or(size);
    Sweep sweep(std::string(GetParam().name) + (kArabic ? " ar " : " en ") + name);
    // Measured in the navigation root's coordinates, so a screen shifted by a transition is
    // reported.
    Box root = boxIn(*controller->view(), *launch->nav()->view());
    sweep.near("the root view's top", root.y, 0);
    sweep.near("the root view's left", root.x, 0);
    sweep.near("the root view's width", root.w, at.width);
    sweep.near("the root view's height", root.h, at.height);
    // Returned so that the caller can add its own checks under the same prefix; its faults count
    // only once they are collected.
    return sweep;
  }

  // A sheet: its panel's top at that share of the window's height.
  void checkSheet(const std::string& name, const std::shared_ptr<ui::ViewController>& sheet, const ui::View& panel,
                  double share) {
    still();
    Sweep sweep(std::string(GetParam().name) + (kArabic ? " ar " : " en ") + name);
    Box box = boxIn(panel, *sheet->view());
    // The panel's top is a share of the current height. With 1/3 at 844 high the top must be
    // 281.3, so 281 passes and 283 fails; the panel's bottom must meet the sheet's bottom.
    sweep.near("the panel's top", box.y, size.height * share);
    sweep.near("the panel's bottom", box.bottom(), sheet->view()->height());
    // The sheet itself spans the whole window height; only the panel is inset.
    sweep.near("the sheet's height", sheet->view()->height(), size.height);
    sweep.check(*sheet->view());
    collect(sweep);
  }

  void checkGuide(const std::string& name, const std::shared_ptr<GuideViewController>& guide) {
    still();
    auto sweep = screen(name, guide);
    // A step has no height of its own: its picture and texts hang below its top.
    Allowances allow;
    // Each direct part of each of the three steps may lie outside its step; the steps themselves
    // must still lie inside the guide's root.
    for (const auto& step : {guide->stepView1, guide->stepView2, guide->stepView3}) {
      for (const auto& part : step->subviews()) allow.outside.insert(part.get());
    }
    sweep.check(*guide->view(), allow);
    // ...and the steps' texts stay clear of the continue button.
    if (guide->hasContinueButton) {
      Box button = boxIn(*guide->continueButton, *guide->view());
      Box last = boxIn(*guide->stepView3->subTitleLabel, *guide->view());
      // Only the third step's subtitle is compared with the button's top, with one point of slack.
      if (last.bottom() > button.y + 1) sweep.fault("the last step runs into the continue button");
    }
    // tall() follows the launch size, not the current one. A 390x844 run resized to 375x667 still
    // expects the button 70 points above the bottom, that is, at 597.
    const double bottomInset = tall() ? 70 : 30;
    if (guide->hasContinueButton) {
      Box button = boxIn(*guide->continueButton, *guide->view());
      sweep.near("the continue button's bottom", button.bottom(), size.height - bottomInset);
      sweep.near("the title's top", boxIn(*guide->titleLabel, *guide->view()).y, 10);
    } else {
      Box back = boxIn(*guide->backView, *guide->view());
      // Without a continue button the back control's top is 0 in tall runs and 10 in compact ones,
      // and the title sits 15 points below the control's bottom.
      sweep.near("the back control's top", back.y, tall() ? 0 : 10);
      sweep.near("the title's top", boxIn(*guide->titleLabel, *guide->view()).y, back.bottom() + 15);
    }
    collect(sweep);
  }

  void checkMain(const std::string& name, const std::shared_ptr<MainViewController>& main) {
    still();
    auto sweep = screen(name, main);
    Allowances allow;
    sweep.check(*main->view(), allow);
    // The add button fits its title with 40 points either side.
    Box add = boxIn(*main->addButton, *main->view());
    int titleWidth = 0, natural = 0, b1 = 0, b2 = 0;
    // Descends through first children until a GtkLabel appears; if the chain ends without one, the
    // width check is skipped.
    auto* title = main->addButton->widget().get_first_child();
    while (title && !GTK_IS_LABEL(title->gobj())) title = title->get_first_child() ? title->get_first_child() : nullptr;
    if (title) {
      title->measure(Gtk::Orientation::HORIZONTAL, -1, titleWidth, natural, b1, b2);
      // The button must be at least the title's natural width plus 80, less one point of slack. A
      // 120-point title needs a button at least 199 wide.
      if (add.w + 1 < natural + 80) sweep.fault("the add button is narrower than its title and insets");
    }
    sweep.near("the add button's centre", add.centerX(), size.width / 2);
    sweep.near("the add button's bottom", add.bottom(), size.height - 60);
    // Grid checks go into their own Sweep with a " grid" suffix, so their faults name the list
    // they came from.
    Sweep cells(std::string(GetParam().name) + (kArabic ? " ar " : " en ") + name + " grid");
    if (main->collectionView->isShownOnScreen()) {
      // Each shown entry cell's icon must be centred in its cell within a point; cells of other
      // types are skipped.
      for (auto& cell : main->collectionView->visibleCells()) {
        auto entry = std::dynamic_pointer_cast<AddAppCollectionViewCell>(cell);
        if (!entry) continue;
        Box c = boxIn(*entry, *main->collectionView);
        Box icon = boxIn(*entry->imageView, *main->collectionView);
        cells.near("an icon's centre in its cell", icon.centerX(), c.centerX());
      }
      // An entry's title hangs from under its icon and may reach below the cell.
      Allowances entries;
      // Built before checkCells so that it covers every visible entry's title label.
      for (auto& cell : main->collectionView->visibleCells()) {
        if (auto entry = std::dynamic_pointer_cast<AddAppCollectionViewCell>(cell))
          entries.outside.insert(entry->titleLabel.get());
      }
      cells.checkCells(*main->collectionView, entries);
    }
    if (main->topCollectionView->isShownOnScreen()) cells.checkCells(*main->topCollectionView);
    // The screen's faults are collected before the grid's, which sets their order in the output.
    collect(sweep);
    collect(cells);
  }

  void checkSettings(const std::string& name, const std::shared_ptr<SettingsViewController>& settings) {
    still();
    auto sweep = screen(name, settings);
    sweep.check(*settings->view());
    ASSERT_TRUE(settings->collectionView);
    Allowances rows;
    int shown = 0;
    for (auto& cell : settings->collectionView->visibleCells()) {
      auto row = std::dynamic_pointer_cast<SettingsCollectionViewCell>(cell);
      // Only shown settings rows count toward the seven and get allowances; other cells are
      // skipped.
      if (!row || !row->isShownOnScreen()) continue;
      ++shown;
      // A row's text may shrink, then end in "…"; its frame reaches under the switch.
      rows.ellipsis.insert(row->title.get());
      rows.overlap(*row->title, *row->switchButton);
      Box box = boxIn(*row, *settings->collectionView);
      sweep.near("a row's width", box.w, settings->collectionView->width());
      sweep.near("a row's left", box.x, 0);
    }
    // Seven rows must be visible at every size; a count goes through near's one-point slack, so
    // six or eight fails.
    sweep.near("the number of rows drawn", shown, 7);
    Box list = boxIn(*settings->collectionView, *settings->view());
    // The list is inset 15 points on each side and 10 from the bottom: 345 wide in a 375 window.
    sweep.near("the list's left", list.x, 15);
    sweep.near("the list's width", list.w, size.width - 30);
    sweep.near("the list's bottom", list.bottom(), size.height - 10);
    sweep.checkCells(*settings->collectionView, rows);
    collect(sweep);
  }

  // x of a view's leading edge from the leading edge of `root`.
  double fromLeading(const Box& b, const ui::View& root) const {
    // In Arabic the distance is from the right edge. A box at x 320, 30 wide, in a 390 root is 40
    // from the leading edge; otherwise it is just x.
    return kArabic ? root.width() - b.right() : b.x;
  }

  // An entry's web screen: its bar along the top, the page below it.
  void checkWebScreen(const std::string& name, const std::shared_ptr<WebScreen>& web) {
    still();
    auto sweep = screen(name, web);
    sweep.check(*web->view());
    const auto& root = *web->view();
    Box bar = boxIn(*web->topView, root);
    sweep.near("the bar's top", bar.y, 0);
    sweep.near("the bar's width", bar.w, size.width);
    // The bar spans the width at the top and is 50 tall, and the page host below it must start at
    // 50.
    sweep.near("the bar's height", bar.h, 50);
    Box cross = boxIn(*web->crossButton, root), reload = boxIn(*web->reloadButton, root);
    Box forward = boxIn(*web->forwardButton, root), backward = boxIn(*web->backwardButton, root);
    Box title = boxIn(*web->titleLabel, root);
    // Measured from the leading edge so that the same numbers hold in both directions. The close
    // button sits 20 in, the title 15 after the 30-point close button, the reload button ends 25
    // from the trailing edge, forward ends 80 from it, and back ends 25 before forward.
    sweep.near("the close button's leading edge", fromLeading(cross, root), 20);
    sweep.near("the close button's top", cross.y, 7);
    for (const Box& button : {cross, reload, forward, backward}) {
      sweep.near("a bar button's width", button.w, 30);
      sweep.near("a bar button's height", button.h, 30);
      // All four buttons share the close button's centre line; the close button passes its own
      // comparison.
      sweep.near("a bar button's centre y", button.centerY(), cross.centerY());
    }
    sweep.near("the reload button's trailing edge", fromLeading(reload, root) + reload.w, size.width - 25);
    sweep.near("the forward button's trailing edge", fromLeading(forward, root) + forward.w, size.width - 80);
    sweep.near("the back button's trailing edge", fromLeading(backward, root) + backward.w,
               fromLeading(forward, root) - 25);
    sweep.near("the title's leading edge", fromLeading(title, root), fromLeading(cross, root) + 30 + 15);
    sweep.near("the title's centre y", title.centerY(), cross.centerY());
    // The title may reach past the back button's leading edge by at most a point.
    if (fromLeading(title, root) + title.w > fromLeading(backward, root) + 1)
      sweep.fault("the title runs into the back button");
    // When there is no page host, the page checks give way to a single fault.
    if (auto host = web->webViewHost()) {
      Box page = boxIn(*host, root);
      sweep.near("the page's top", page.y, 50);
      sweep.near("the page's bottom", page.bottom(), size.height);
      sweep.near("the page's width", page.w, size.width);
    } else {
      sweep.fault("no page under the bar");
    }
    collect(sweep);
  }

  // size is the current window size, changed by resizeTo; faults holds the collected messages
  // until TearDown.
  ui::Size size;
  std::unique_ptr<Launch> launch;
  std::vector<std::string> faults;
};

TEST_P(LayoutSweep, SplashShowsItsLogoInTheMiddleOfTheWindow) {
  start("{}");
  // Set before start, so no request made during the launch is answered while the splash is
  // checked.
  launch->server().neverAnswer();
  launch->start();
  auto splash = launch->splash();
  ASSERT_TRUE(spinUntil([&] { return splash->logoView->isShownOnScreen(); }));
  auto checkSplash = [&](const std::string& name) {
    still();
    auto sweep = screen(name, splash);
    // Measured against the navigation root, that is, the whole window. At 390x844 the logo's
    // centre must be at (195, 422), and it must be 120 wide.
    Box logo = boxIn(*splash->logoView, *launch->nav()->view());
    sweep.near("the logo's centre x", logo.centerX(), size.width / 2);
    sweep.near("the logo's centre y", logo.centerY(), size.height / 2);
    sweep.near("the logo's width", logo.w, 120);
    sweep.check(*splash->view());
    collect(sweep);
  };
  checkSplash("splash");
  aroundSizes("splash", checkSplash);
}

TEST_P(LayoutSweep, WelcomePagesGuideAndTheFirstPinSheet) {
  // With this flag false the launch leads to the two welcome pages; the tour test passes true.
  start(R"({"newOnboardingEnabled": false})");
  launch->start();
  auto first = waitForTop<FirstWelcomeViewController>(window());
  ASSERT_NE(first, nullptr);
  // Fixed by the launch size, as tall() is. At 390x844 the button's bottom must be at 774, and
  // after a resize to 600x900 at 830.
  const double bottomInset = tall() ? 70 : 30;
  auto checkPage = [&](const std::string& name, const std::shared_ptr<WelcomePageViewController>& page) {
    still();
    auto sweep = screen(name, page);
    // No allowances are needed: the picture is not a label, button, field or switch, so texts over
    // it are never tested for overlap.
    Allowances allow;
    // The picture covers the page; the texts lie over it.
    Box button = boxIn(*page->continueButton, *page->view());
    sweep.near("the continue button's left", button.x, 40);
    sweep.near("the continue button's width", button.w, size.width - 80);
    sweep.near("the continue button's bottom", button.bottom(), size.height - bottomInset);
    Box picture = boxIn(*page->backgroundImageView, *page->view());
    sweep.near("the picture's height", picture.h, size.height);
    Box title = boxIn(*page->titleLabel, *page->view());
    // The title must end at most 100 points above the button's top, with a point of slack; a title
    // below the button's top is not tested here.
    if (title.bottom() < button.y - 100 - 1) sweep.fault("the title lies more than 100 points above the button");
    sweep.check(*page->view(), allow);
    collect(sweep);
  };
  checkPage("first welcome page", first);
  aroundSizes("first welcome page", [&](const std::string& name) { checkPage(name, first); });
  // If the tap fails, the test stops here instead of waiting for a screen that cannot come.
  ASSERT_TRUE(first->continueButton->tap());
  auto second = waitForTop<SecondWelcomeViewController>(window());
  ASSERT_NE(second, nullptr);
  checkPage("second welcome page", second);
  aroundSizes("second welcome page", [&](const std::string& name) { checkPage(name, second); });
  ASSERT_TRUE(second->continueButton->tap());
  auto guide = waitForTop<GuideViewController>(window());
  ASSERT_NE(guide, nullptr);
  checkGuide("guide after onboarding", guide);
  aroundSizes("guide after onboarding", [&](const std::string& name) { checkGuide(name, guide); });
  ASSERT_TRUE(guide->continueButton->tap());
  // The main screen is pushed under the PIN sheet, so it is taken from the navigation stack while
  // the PIN screen is on top.
  auto main = waitForPushed<MainViewController>(*launch->nav());
  ASSERT_NE(main, nullptr);
  auto pin = waitForTop<PinViewController>(window());
  ASSERT_NE(pin, nullptr);
  // A new-PIN panel starts a third of the way down: 281.3 at 844 high and 222.3 at 667.
  checkSheet("PIN sheet, new PIN", pin, *pin->contentView, 1.0 / 3);
  aroundSizes("PIN sheet, new PIN",
              [&](const std::string& name) { checkSheet(name, pin, *pin->contentView, 1.0 / 3); });
  // Issued before the close, so the request reaches the main screen while the sheet still covers
  // it.
  requestLayout(main);
  ASSERT_TRUE(pin->closeButton->tap());
  ASSERT_NE(waitForTop<MainViewController>(window()), nullptr);
  checkMain("empty main screen after the PIN sheet closed", main);
  aroundSizes("empty main screen", [&](const std::string& name) { checkMain(name, main); });
}

TEST_P(LayoutSweep, TourPagesFillTheWindowAtEverySize) {
  start(R"({"newOnboardingEnabled": true})");
  launch->start();
  auto tour = waitForTop<WelcomeTourViewController>(window());
  ASSERT_NE(tour, nullptr);
  auto& strip = *tour->containerView;
  auto checkPage = [&](int page, ui::Size at, const std::string& name) {
    // Checked first, so a strip resting between pages fails with this page's name instead of
    // producing misleading positions.
    ASSERT_TRUE(restsOn(strip, page)) << name;
    still();
    // The tour screen is checked at the given size; callers here pass the current size, so the two
    // agree.
    auto sweep = screen(name, tour, at);
    auto cell = std::dynamic_pointer_cast<WelcomeTourCell>(strip.pages()[page]);
    ASSERT_NE(cell, nullptr);
    Box frame = boxIn(*cell, *tour->view());
    sweep.near("the page's left", frame.x, 0);
    sweep.near("the page's top", frame.y, 0);
    sweep.near("the page's width", frame.w, at.width);
    sweep.near("the page's height", frame.h, at.height);
    // The small-phone sizes follow the window as it is now.
    const bool compact = std::max(at.width, at.height) == 667;
    Box picture = boxIn(*cell->imageView, *cell->contentView);
    sweep.near("the picture's top", picture.y, 50);
    // At 844 high the picture is 422 tall from y 50, so the title starts 10 above its bottom, at
    // 462. At 667 it is 333.5 tall and the title starts 40 above its bottom, at 343.5.
    sweep.near("the picture's height", picture.h, at.height / 2);
    Box title = boxIn(*cell->titleLabel, *cell->contentView);
    sweep.near("the title's top", title.y, picture.bottom() - (compact ? 40 : 10));
    sweep.near("the title's left", title.x, 40);
    sweep.near("the title's width", title.w, at.width - 80);
    Box button = boxIn(*tour->continueButton, *tour->view());
    // The button's bottom is 80 above the window's bottom, or 50 when compact: 764 at 844 high and
    // 617 at 667.
    sweep.near("the continue button's bottom", button.bottom(), at.height - (compact ? 50 : 80));
    // The text keeps clear of the button, by the layout's own spacing.
    Box info = boxIn(*cell->infoLabel, *tour->view());
    // The info text must end at least 25 points above the button's top; the fault reports the
    // actual gap, for example 12.
    if (info.bottom() > button.y - 25) {
      std::ostringstream out;
      out << "the text ends " << button.y - info.bottom() << " points above the continue button";
      sweep.fault(out.str());
    }
    sweep.near("the continue button's left", button.x, 50);
    Allowances allow;
    // The picture may reach past its cell and the title may lie over it. The tour view and the
    // cell are both walked with these allowances.
    allow.outside.insert(cell->imageView.get());
    allow.overlap(*cell->titleLabel, *cell->imageView);
    sweep.check(*tour->view(), allow);
    sweep.check(*cell, allow);
    // Lines of text hug the side the language reads from.
    for (const auto* label : {cell->titleLabel.get(), cell->infoLabel.get()}) {
      // Each line of the title and the info text must start at x 0 in English, or end at the
      // label's width in Arabic, within a point; centred or opposite-aligned text fails.
      for (auto [from, to] : lineSpans(*label)) {
        if (kArabic) sweep.near("a line's right end in " + describe(*label), to, label->width());
        else sweep.near("a line's left end in " + describe(*label), from, 0);
      }
    }
    collect(sweep);
  };
  checkPage(0, size, "tour page 1");
  ASSERT_TRUE(tour->continueButton->tap());
  checkPage(1, size, "tour page 2");

  // The page grows and shrinks with the window and stays the one in view.
  aroundSizes("tour page 2", [&](const std::string& name) { checkPage(1, size, name); });

  // The third page is checked only at the current size; the next tap leaves the tour for the
  // guide.
  ASSERT_TRUE(tour->continueButton->tap());
  checkPage(2, size, "tour page 3");
  ASSERT_TRUE(tour->continueButton->tap());
  auto guide = waitForTop<GuideViewController>(window());
  ASSERT_NE(guide, nullptr);
  checkGuide("guide after the tour", guide);
  aroundSizes("guide after the tour", [&](const std::string& name) { checkGuide(name, guide); });
}

TEST_P(LayoutSweep, MainScreenSettingsCatalogueAndSheetsAndTheWaysBack) {
  // Added before the launch, into the store that SetUp emptied, so the main screen shows them from
  // its first layout.
  for (const auto& entry : kEntries) CoreDataManager::shared().add(entry);
  start("{}");
  // Set on the launch's defaults before start, so this launch opens on the main screen.
  launch->defaults().setBool("isOndord", true);
  launch->start();
  auto main = waitForTop<MainViewController>(window());
  ASSERT_NE(main, nullptr);
  checkMain("main screen with entries", main);
  // The emoji title is drawn (the walk above checked its glyphs).
  bool emojiShown = false;
  for (auto& cell : main->collectionView->visibleCells()) {
    auto entry = std::dynamic_pointer_cast<AddAppCollectionViewCell>(cell);
    emojiShown = emojiShown || (entry && entry->titleLabel->text() == "📷 Photos 🌅" && entry->isShownOnScreen());
  }
  EXPECT_TRUE(emojiShown) << "the emoji title is not drawn";
  aroundSizes("main screen with entries", [&](const std::string& name) { checkMain(name, main); });

  // Settings, the guide from it, and back.
  ASSERT_TRUE(main->settingsButton->tap());
  auto settings = waitForTop<SettingsViewController>(window());
  ASSERT_NE(settings, nullptr);
  checkSettings("settings", settings);
  auto settingsChevrons = [&](const std::string& name) {
    // The back chevron always, plus each row whose next arrow is shown. Rows are read again at
    // each size, because a resize can change which cells are visible.
    std::vector<Chevron> chevrons{{"the back control", settings->backView->backImage.get(), backward()}};
    for (auto& cell : settings->collectionView->visibleCells()) {
      auto row = std::dynamic_pointer_cast<SettingsCollectionViewCell>(cell);
      if (row && row->nextImage->isShownOnScreen()) chevrons.push_back({"a row", row->nextImage.get(), onward()});
    }
    expectPointing(name, chevrons);
  };
  settingsChevrons("settings");
  aroundSizes("settings", [&](const std::string& name) {
    checkSettings(name, settings);
    settingsChevrons(name);
  });
  // The main screen is covered by settings here; the request tests that it is laid out right when
  // the test returns to it at the end of this section.
  requestLayout(main);
  // The second settings item opens the guide.
  ASSERT_TRUE(settings->collectionView->tapItem(1));
  auto guide = waitForTop<GuideViewController>(window());
  ASSERT_NE(guide, nullptr);
  // The guide, as it comes in, and settings, now covered, each get a pending layout request before
  // the guide is checked.
  requestLayout(guide);
  requestLayout(settings);
  checkGuide("guide from settings", guide);
  expectPointing("guide from settings", {{"the back control", guide->backView->backImage.get(), backward()}});
  aroundSizes("guide from settings", [&](const std::string& name) {
    checkGuide(name, guide);
    expectPointing(name, {{"the back control", guide->backView->backImage.get(), backward()}});
  });
  requestLayout(settings);
  // Requests are issued before and after the back tap, so one arrives while the guide is leaving.
  ASSERT_TRUE(guide->backView->performTap());
  requestLayout(settings);
  ASSERT_EQ(waitForTop<SettingsViewController>(window()), settings);
  checkSettings("settings, back from the guide", settings);
  settingsChevrons("settings, back from the guide");

  // The PIN sheet from the switch, closed with its close button.
  auto row = std::dynamic_pointer_cast<SettingsCollectionViewCell>(settings->collectionView->cellForItem({0, 0}));
  ASSERT_NE(row, nullptr);
  // Toggling the first row's switch, with the PIN keys cleared in SetUp, opens the PIN sheet.
  ASSERT_TRUE(row->switchButton->toggle());
  auto pin = waitForTop<PinViewController>(window());
  ASSERT_NE(pin, nullptr);
  checkSheet("PIN sheet from settings", pin, *pin->contentView, 1.0 / 3);
  aroundSizes("PIN sheet from settings",
              [&](const std::string& name) { checkSheet(name, pin, *pin->contentView, 1.0 / 3); });
  requestLayout(settings);
  ASSERT_TRUE(pin->closeButton->tap());
  ASSERT_EQ(waitForTop<SettingsViewController>(window()), settings);
  checkSettings("settings, PIN sheet closed", settings);
  ASSERT_TRUE(settings->backView->performTap());
  requestLayout(main);
  ASSERT_EQ(waitForTop<MainViewController>(window()), main);
  checkMain("main screen, back from settings", main);

  // The catalogue, a service picked, the title sheet, Done, and back.
  ASSERT_TRUE(main->addButton->tap());
  auto catalogue = waitForTop<AddAppViewController>(window());
  ASSERT_NE(catalogue, nullptr);
  auto checkCatalogue = [&](const std::string& name) {
    still();
    auto sweep = screen(name, catalogue);
    sweep.check(*catalogue->view());
    sweep.checkCells(*catalogue->collectionView());
    collect(sweep);
    expectPointing(name, {{"the back control", catalogue->backView->backImage.get(), backward()}});
  };
  checkCatalogue("catalogue");
  aroundSizes("catalogue", checkCatalogue);
  // The first catalogue item opens the title sheet. It is presented by the main screen, not
  // pushed, so it is found through presentedViewController.
  ASSERT_TRUE(catalogue->collectionView()->tapItem(0));
  std::shared_ptr<ReNameViewController> sheet;
  ASSERT_TRUE(spinUntil([&] {
    sheet = std::dynamic_pointer_cast<ReNameViewController>(main->presentedViewController());
    return sheet && sheet->isBeingShown();
  }));
  // The field opens with the caret after the service's name: the first key adds to it.
  ASSERT_TRUE(spinUntil([&] { return sheet->textField->isFirstResponder(); }));
  const std::string serviceName = sheet->textField->text();
  EXPECT_FALSE(serviceName.empty());
  // If the field held VK, for example, it must now hold VK2.
  sheet->textField->typeText("2");
  EXPECT_EQ(sheet->textField->text(), serviceName + "2");
  auto checkTitleSheet = [&](const std::string& name) {
    // The title sheet's panel starts a quarter of the way down (211 at 844 high), and its blur
    // band is a third of the window tall and as wide as the window.
    checkSheet(name, sheet, *sheet->contentView, 0.25);
    Sweep sweep(std::string(GetParam().name) + (kArabic ? " ar " : " en ") + name + " blur");
    Box blur = boxIn(*sheet->blurView, *sheet->view());
    sweep.near("the blur band's height", blur.h, size.height / 3);
    sweep.near("the blur band's width", blur.w, size.width);
    collect(sweep);
  };
  checkTitleSheet("title sheet");
  aroundSizes("title sheet", checkTitleSheet);
  // selectAll followed by typing replaces the whole text with the long title.
  sheet->textField->selectAll();
  sheet->textField->typeText("Mail for work stuffs");
  // Done returns to the catalogue, not to the main screen; the catalogue's back control then leads
  // to main.
  ASSERT_TRUE(sheet->doneButton->tap());
  ASSERT_EQ(waitForTop<AddAppViewController>(window()), catalogue);
  ASSERT_TRUE(catalogue->backView->performTap());
  ASSERT_EQ(waitForTop<MainViewController>(window()), main);
  checkMain("main screen, title sheet done and back from the catalogue", main);

  // An alert over the main screen.
  auto alert = ui::AlertController::create("Do you like app?", "", ui::AlertController::Style::Alert);
  alert->addAction(ui::AlertAction::create("No", ui::AlertAction::Style::Default));
  // Presented without animation, yet the test still waits until the alert is shown before walking
  // its view.
  main->present(alert, false);
  ASSERT_TRUE(spinUntil([&] { return alert->isBeingShown(); }));
  auto checkAlert = [&](const std::string& name) {
    still();
    Sweep sweep(std::string(GetParam().name) + (kArabic ? " ar " : " en ") + name);
    // Only the tree is walked; no placement rules are applied to the alert.
    sweep.check(*alert->view());
    collect(sweep);
  };
  checkAlert("alert");
  aroundSizes("alert", checkAlert);
}

TEST_P(LayoutSweep, EveryPinSheetState) {
  for (const auto& entry : kEntries) CoreDataManager::shared().add(entry);
  start("{}");
  launch->defaults().setBool("isOndord", true);
  launch->start();
  auto main = waitForTop<MainViewController>(window());
  ASSERT_NE(main, nullptr);
  still();

  // Settings: a new PIN, its confirmation, then the lock switched off again.
  ASSERT_TRUE(main->settingsButton->tap());
  auto settings = waitForTop<SettingsViewController>(window());
  ASSERT_NE(settings, nullptr);
  still();
  auto row = std::dynamic_pointer_cast<SettingsCollectionViewCell>(settings->collectionView->cellForItem({0, 0}));
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->switchButton->toggle());
  auto pin = waitForTop<PinViewController>(window());
  ASSERT_NE(pin, nullptr);
  // Digits go wherever focus is, so the test waits until the first input holds it before typing.
  ASSERT_TRUE(spinUntil([&] { return pin->passInput1->isFirstResponder(); }));
  pintest::typeWhereFocused(pin, "2580");
  // After four digits the sheet must be in the confirmation state with focus back on the first
  // input before the second entry.
  ASSERT_TRUE(spinUntil([&] { return pin->state == PinViewController::State::conformPassword &&
                                      pin->passInput1->isFirstResponder(); }));
  // This state's panel is checked only at the launch size; this test makes no resizes.
  checkSheet("PIN sheet, new PIN confirmed", pin, *pin->contentView, 1.0 / 3);
  pintest::typeWhereFocused(pin, "2580");
  ASSERT_EQ(waitForTop<SettingsViewController>(window()), settings);
  checkSettings("settings, PIN set", settings);
  // The switch must show on before it is toggled again, so that the toggle switches the lock off.
  ASSERT_TRUE(spinUntil([&] { return row->switchButton->isOn(); }));
  ASSERT_TRUE(row->switchButton->toggle());
  pin = waitForTop<PinViewController>(window());
  ASSERT_NE(pin, nullptr);
  // Switching the lock off opens the sheet in the confirmToReset state.
  ASSERT_EQ(pin->state, PinViewController::State::confirmToReset);
  checkSheet("PIN sheet, the lock switched off", pin, *pin->contentView, 1.0 / 3);
  ASSERT_TRUE(pin->closeButton->tap());
  ASSERT_EQ(waitForTop<SettingsViewController>(window()), settings);
  checkSettings("settings, switching off closed", settings);

  // The lock as it asks for the PIN on the main screen, then unlocked.
  ASSERT_TRUE(settings->backView->performTap());
  ASSERT_EQ(waitForTop<MainViewController>(window()), main);
  still();
  // Called directly on the main screen; with a PIN now stored, the sheet opens in the hasPassword
  // state.
  main->presentPinScreen();
  pin = waitForTop<PinViewController>(window());
  ASSERT_NE(pin, nullptr);
  ASSERT_EQ(pin->state, PinViewController::State::hasPassword);
  ASSERT_TRUE(spinUntil([&] { return pin->passInput1->isFirstResponder(); }));
  checkSheet("PIN sheet, unlock", pin, *pin->contentView, 1.0 / 3);
  // Typing the stored PIN again must bring back the main screen.
  pintest::typeWhereFocused(pin, "2580");
  ASSERT_EQ(waitForTop<MainViewController>(window()), main);
  checkMain("main screen, unlocked", main);
}

TEST_P(LayoutSweep, AnEntryPageAndItsClose) {
  // Done before the server and the launch, so the observer already reports a connection when the
  // entry is tapped.
  goOnline();
  webtest::LoopbackServer site;
  // The entry's URL points at this loopback server, so the page loads without outside network
  // access and its request can be seen.
  site.page("/", "<html><body><h1>Inbox</h1></body></html>");
  CoreDataManager::shared().add(AppModel{std::nullopt, "VK", "Mail for work stuffs", "VK", site.url("/")});
  start("{}");
  launch->defaults().setBool("isOndord", true);
  launch->start();
  auto main = waitForTop<MainViewController>(window());
  ASSERT_NE(main, nullptr);
  still();

  // An entry's page, loaded from the test's own server, then closed.
  ASSERT_TRUE(main->collectionView->tapItem(0));
  auto web = waitForTop<WebScreen>(window());
  ASSERT_NE(web, nullptr);
  // Ready once the server has seen a request and the spinner has stopped, so the page host is
  // measured after loading.
  ASSERT_TRUE(spinUntil([&] { return !site.requests().empty() && !web->spiner->isAnimating(); }));
  checkWebScreen("entry page", web);
  aroundSizes("entry page", [&](const std::string& name) { checkWebScreen(name, web); });
  ASSERT_TRUE(web->crossButton->tap());
  ASSERT_EQ(waitForTop<MainViewController>(window()), main);
  checkMain("main screen, entry closed", main);
}

// Names come from the parameter: a name starting with 3 whose height exceeds 800 is Tall, anything
// else is Compact, giving Sizes/LayoutSweep.<test>/Tall and /Compact.
INSTANTIATE_TEST_SUITE_P(Sizes, LayoutSweep, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name[0] == '3' && info.param.size.height > 800 ? "Tall" : "Compact"); });

}  // namespace
