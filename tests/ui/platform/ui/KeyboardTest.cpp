// Everything a person can tap can be reached with Tab and used with Enter or
// Space: tap-action views, collection cells, buttons, the PIN switch. Every
// control the keyboard reaches shows a ring of its own shape that stands out
// from what is around it, and only while the keyboard moves the focus.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "custom_elements/BackView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"
#include "modules/pin/PinViewController.hpp"
#include "modules/settings/SettingsViewController.hpp"
#include "modules/settings/views/SettingsCollectionViewCell.hpp"
#include "platform/data/SecretVerifier.hpp"
#include "platform/ui/StyleSheet.hpp"
#include "platform/ui/Switch.hpp"
#include "platform/ui/TextField.hpp"
#include "support/display/Drivers.hpp"
#include "support/display/FocusRings.hpp"
#include "support/display/RealInput.hpp"
#include "ui/modules/main/MainScreenFixture.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

class NameCell : public ui::CollectionViewCell {
 public:
  NameCell() : label(std::make_shared<ui::Label>()) { contentView->addSubview(label); }
  std::shared_ptr<ui::Label> label;
};

class Names : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
 public:
  int collectionViewNumberOfItemsInSection(ui::CollectionView&, int) override { return 3; }
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAt(ui::CollectionView& view,
                                                                      ui::IndexPath path) override {
    auto cell = std::static_pointer_cast<NameCell>(view.dequeueReusableCell("Name", path));
    cell->label->setText("Entry " + std::to_string(path.item));
    return cell;
  }
  void collectionViewDidSelectItemAt(ui::CollectionView&, ui::IndexPath path) override { selected.push_back(path.item); }
  std::vector<int> selected;
};

// Presses a key on the focused widget the way GTK delivers it: through the
// widget's own key controllers.
bool press(Gtk::Widget& widget, guint keyval) {
  gboolean handled = FALSE;
  GListModel* controllers = gtk_widget_observe_controllers(widget.gobj());
  for (guint i = 0; i < g_list_model_get_n_items(controllers) && !handled; ++i) {
    auto* controller = static_cast<GtkEventController*>(g_list_model_get_item(controllers, i));
    if (GTK_IS_EVENT_CONTROLLER_KEY(controller))
      g_signal_emit_by_name(controller, "key-pressed", keyval, 0u, GdkModifierType(0), &handled);
    g_object_unref(controller);
  }
  g_object_unref(controllers);
  return handled;
}

struct Screen {
  std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
  std::shared_ptr<BackView> back = std::make_shared<BackView>();
  std::shared_ptr<ui::Button> button = std::make_shared<ui::Button>();
  std::shared_ptr<Names> names = std::make_shared<Names>();
  std::shared_ptr<ui::CollectionView> list;
  std::unique_ptr<ui::Window> window;
  int backTaps = 0, buttonTaps = 0;

  Screen() {
    back->backLabel->setText("Settings");
    back->setup();
    back->addTapAction([this] { ++backTaps; });
    button->setTitle("Add App");
    button->addAction([this] { ++buttonTaps; });
    ui::FlowLayout layout;
    layout.itemSize = {100, 60};
    list = std::make_shared<ui::CollectionView>(layout);
    list->registerClass<NameCell>("Name");
    list->setDataSource(names);
    list->setDelegate(names);
    auto root = screen->view();
    for (const std::shared_ptr<ui::View>& v : {std::shared_ptr<ui::View>(back), std::shared_ptr<ui::View>(button),
                                               std::shared_ptr<ui::View>(list)})
      root->addSubview(v);
    back->makeConstraints([](ui::ConstraintMaker& make) {
      make.top().equalToSuperview().offset(10);
      make.leading().equalToSuperview().offset(25);
      make.width().equalTo(200);
      make.height().equalTo(25);
    });
    button->makeConstraints([](ui::ConstraintMaker& make) {
      make.top().equalToSuperview().offset(60);
      make.leading().equalToSuperview().offset(25);
      make.width().equalTo(120);
      make.height().equalTo(40);
    });
    list->makeConstraints([](ui::ConstraintMaker& make) {
      make.top().equalToSuperview().offset(120);
      make.leading().equalToSuperview();
      make.trailing().equalToSuperview();
      make.height().equalTo(300);
    });
    window = makeShownWindow(screen);
    spinUntil([&] { return list->visibleCells().size() == 3; }, 3s);
  }
};

TEST(Keyboard, TabReachesEveryTappableViewAndEnterOrSpaceTapsIt) {
  Screen s;
  ASSERT_EQ(s.list->visibleCells().size(), 3u);
  std::set<const GtkWidget*> tappable = {s.back->widget().gobj(), s.button->widget().gobj()};
  for (auto& cell : s.list->visibleCells()) tappable.insert(cell->widget().gobj());

  // Tab through the window; each tappable view takes the focus in turn.
  std::set<const GtkWidget*> reached;
  auto& window = s.window->gtkWindow();
  for (int i = 0; i < 20 && reached.size() < tappable.size(); ++i) {
    window.child_focus(Gtk::DirectionType::TAB_FORWARD);
    for (auto* focus = gtk_root_get_focus(GTK_ROOT(window.gobj())); focus; focus = gtk_widget_get_parent(focus)) {
      if (tappable.count(focus)) {
        reached.insert(focus);
        break;
      }
    }
  }
  EXPECT_EQ(reached.size(), tappable.size()) << "not every tappable view takes the keyboard's focus";

  EXPECT_TRUE(press(s.back->widget(), GDK_KEY_Return));
  EXPECT_TRUE(press(s.back->widget(), GDK_KEY_space));
  EXPECT_FALSE(press(s.back->widget(), GDK_KEY_a)) << "no other key is taken";
  EXPECT_EQ(s.backTaps, 2);

  auto cells = s.list->visibleCells();
  EXPECT_TRUE(press(cells[1]->widget(), GDK_KEY_KP_Enter));
  EXPECT_TRUE(press(cells[2]->widget(), GDK_KEY_space));
  EXPECT_EQ(s.names->selected, (std::vector<int>{1, 2}));

  // A button answers the keys through GTK's own activation.
  s.button->widget().grab_focus();
  EXPECT_TRUE(s.button->widget().has_focus());
  EXPECT_TRUE(s.button->widget().activate());
  // The click follows GTK's short pressed look.
  EXPECT_TRUE(spinUntil([&] { return s.buttonTaps == 1; }, 2s));
}

// A screen opened from a control and closed again gives the keyboard's focus
// back to that control, so that Tab goes on from where the person was; a
// control that went away meanwhile leaves it on the screen's first one.
TEST(Keyboard, ClosingAScreenGivesTheFocusBackToTheControlThatOpenedIt) {
  enum class Meanwhile { kept, hidden, removed };
  struct Case {
    const char* name;
    Meanwhile opener;
    int ringOn;  // the button whose ring shows after the close
  };
  for (const Case& c : {Case{"kept", Meanwhile::kept, 1}, Case{"hidden", Meanwhile::hidden, 0},
                        Case{"removed", Meanwhile::removed, 0}}) {
    SCOPED_TRACE(c.name);
    auto screen = std::make_shared<ui::ViewController>();
    std::vector<std::shared_ptr<ui::Button>> buttons;
    for (int i = 0; i < 3; ++i) {
      auto button = std::make_shared<ui::Button>();
      button->setTitle("Open " + std::to_string(i));
      screen->view()->addSubview(button);
      button->makeConstraints([i](ui::ConstraintMaker& make) {
        make.top().equalToSuperview().offset(40 + 80 * i);
        make.leading().equalToSuperview().offset(40);
        make.width().equalTo(160);
        make.height().equalTo(44);
      });
      std::weak_ptr<ui::ViewController> weak = screen;
      button->addAction([weak] {
        if (auto below = weak.lock()) below->present(std::make_shared<ui::ViewController>(), true);
      });
      buttons.push_back(button);
    }
    auto window = makeShownWindow(screen);
    RealInput input(*window);
    ASSERT_TRUE(input.ready()) << "no X display with the XTest extension";
    ASSERT_TRUE(waitUntilStill(*window));

    // Tab to the second button and open the sheet from it with Enter.
    auto* second = buttons[1]->widget().gobj();
    for (int i = 0; i < 6 && gtk_root_get_focus(GTK_ROOT(window->gtkWindow().gobj())) != second; ++i)
      input.key(GDK_KEY_Tab);
    ASSERT_EQ(gtk_root_get_focus(GTK_ROOT(window->gtkWindow().gobj())), second);
    input.key(GDK_KEY_Return);
    ASSERT_TRUE(spinUntil(
        [&] {
          auto sheet = screen->presentedViewController();
          return sheet && sheet->isBeingShown();
        },
        3s));
    if (c.opener == Meanwhile::hidden) buttons[1]->setHidden(true);
    if (c.opener == Meanwhile::removed) {
      buttons[1]->removeFromSuperview();
      buttons[1].reset();
    }

    // Escape closes it; the ring, once the keyboard shows it, says where the focus went.
    input.key(GDK_KEY_Escape);
    ASSERT_TRUE(spinUntil([&] { return screen->presentedViewController() == nullptr; }, 3s));
    ASSERT_TRUE(waitUntilStill(*window));
    window->gtkWindow().set_focus_visible(true);
    std::vector<const ui::View*> shown;
    std::vector<int> numbers;
    for (int i = 0; i < 3; ++i) {
      if (!buttons[i]) continue;
      shown.push_back(buttons[i].get());
      numbers.push_back(i);
    }
    const auto rings = ringsDrawnAround(*window, shown, std::string("focus-back-") + c.name);
    for (std::size_t k = 0; k < shown.size(); ++k)
      EXPECT_EQ(rings[k], numbers[k] == c.ringOn) << "the ring round button " << numbers[k];
    if (c.opener == Meanwhile::kept) EXPECT_EQ(gtk_root_get_focus(GTK_ROOT(window->gtkWindow().gobj())), second);

    // Enter opens the sheet again from wherever the focus came back to.
    input.key(GDK_KEY_Return);
    EXPECT_TRUE(spinUntil([&] { return screen->presentedViewController() != nullptr; }, 3s))
        << "Enter after the close opened nothing";
  }
}

double luminance(const guchar* p) {
  auto channel = [](int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(p[2]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[0]);
}

double contrast(const guchar* a, const guchar* b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ui::View* viewOf(Gtk::Widget* widget) {
  for (; widget; widget = widget->get_parent())
    if (auto* view = ui::View::fromWidget(widget)) return view;
  return nullptr;
}

// The corner radius a control is drawn with: its own, or that of a part
// that fills it (a cell's rounded panel); a switch is a capsule.
double shapeRadius(ui::View& view) {
  if (dynamic_cast<ui::Switch*>(&view)) return 10;
  double radius = view.cornerRadius();
  for (const auto& part : view.subviews())
    if (part->width() >= view.width() - 1 && part->height() >= view.height() - 1)
      radius = std::max({radius, part->cornerRadius(), shapeRadius(*part)});
  return radius;
}

// With the focus on `focus`, the window drawn with and without the focus
// shown differs by a ring: pixels of at least 3:1 contrast against what is
// drawn there otherwise, closing round the control, clear of the corners of
// a rounded control, and close round a back control's chevron and text.
// Returns false when the control is not on screen to be looked at.
bool expectRing(ui::Window& window, Gtk::Widget& focus, const std::string& name) {
  auto* view = viewOf(&focus);
  if (!view) {
    ADD_FAILURE() << name << ": a focusable widget that is no view";
    return false;
  }
  // A text field is drawn as the box it sits in.
  if (dynamic_cast<ui::TextField*>(view) && view->superview() && view->superview()->backgroundColor())
    view = view->superview();
  window.gtkWindow().set_focus_visible(true);
  EXPECT_TRUE(waitUntilStill(window));
  // Where it is once a list has scrolled it into view.
  const auto box = drawnBox(*view, *window.rootViewController()->view());
  const Shot shown = take(window, name + "-focused");
  window.gtkWindow().set_focus_visible(false);
  EXPECT_TRUE(waitUntilStill(window));
  const Shot plain = take(window, name + "-unfocused");
  if (shown.data.empty() || plain.data.empty()) return false;
  if (box.x < 0 || box.y < 0 || box.right() > shown.width || box.bottom() > shown.height || box.width < 4) return false;

  const int left = std::max(0, static_cast<int>(box.x) - 6), top = std::max(0, static_cast<int>(box.y) - 6);
  const int right = std::min(shown.width, static_cast<int>(std::ceil(box.right())) + 6);
  const int bottom = std::min(shown.height, static_cast<int>(std::ceil(box.bottom())) + 6);
  std::vector<char> ring(static_cast<std::size_t>(right - left) * (bottom - top), 0);
  auto isRing = [&](int x, int y) { return ring[static_cast<std::size_t>(y - top) * (right - left) + (x - left)] != 0; };
  int minX = right, minY = bottom, maxX = left - 1, maxY = top - 1, count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (contrast(shown.at(x, y), plain.at(x, y)) < 3) continue;
      ring[static_cast<std::size_t>(y - top) * (right - left) + (x - left)] = 1;
      ++count;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  EXPECT_GT(count, 0) << name << ": no ring of 3:1 contrast";
  if (count == 0) return true;
  // Closes round the control: along each side, the band of a quarter of the
  // ring's size next to that side holds ring on most of the side's length
  // (a capsule's round ends count too).
  const int w = maxX - minX + 1, h = maxY - minY + 1;
  auto covered = [&](bool alongX, int from, int to) {
    int n = 0;
    for (int along = alongX ? minX : minY; along <= (alongX ? maxX : maxY); ++along) {
      bool any = false;
      for (int across = from; across <= to && !any; ++across) any = alongX ? isRing(along, across) : isRing(across, along);
      n += any;
    }
    return n;
  };
  const int bandY = std::max(2, h / 4), bandX = std::max(2, w / 4);
  EXPECT_GE(covered(true, minY, minY + bandY) * 10, w * 7) << name << ": no ring along the top";
  EXPECT_GE(covered(true, maxY - bandY, maxY) * 10, w * 7) << name << ": no ring along the bottom";
  EXPECT_GE(covered(false, minX, minX + bandX) * 10, h * 7) << name << ": no ring along the left";
  EXPECT_GE(covered(false, maxX - bandX, maxX) * 10, h * 7) << name << ": no ring along the right";
  // Of the control's own shape.
  if (auto* back = dynamic_cast<BackView*>(view)) {
    const auto chevron = drawnBox(*back->backImage, *window.rootViewController()->view());
    const auto text = drawnBox(*back->backLabel, *window.rootViewController()->view());
    const double content = std::max(chevron.right(), text.right()) - std::min(chevron.x, text.x);
    EXPECT_LE(w, content + 12) << name << ": the ring is not close round the chevron and text";
  } else if (shapeRadius(*view) >= 6) {
    for (auto [x, y] : {std::pair{minX, minY}, {maxX, minY}, {minX, maxY}, {maxX, maxY}})
      EXPECT_FALSE(isRing(x, y)) << name << ": a square corner sticks out of a rounded control at " << x << "," << y;
  }
  return true;
}

// Tabs once round the window, checking the ring on every control the focus
// reaches; returns how many were looked at.
int checkEveryRing(ui::Window& window, const std::string& screen) {
  auto& gtkWindow = window.gtkWindow();
  std::vector<GtkWidget*> reached;
  int looked = 0;
  for (int step = 0; step < 80; ++step) {
    if (!gtkWindow.child_focus(Gtk::DirectionType::TAB_FORWARD)) continue;
    auto* focus = gtk_root_get_focus(GTK_ROOT(gtkWindow.gobj()));
    if (!focus || std::find(reached.begin(), reached.end(), focus) != reached.end()) break;
    reached.push_back(focus);
    SCOPED_TRACE(G_OBJECT_TYPE_NAME(focus));
    looked += expectRing(window, *Glib::wrap(focus), screen + "-ring-" + std::to_string(reached.size()));
  }
  EXPECT_GT(looked, 0) << screen << ": the keyboard reached nothing";
  return looked;
}

using mainscreen::MainScreen;

TEST_F(MainScreen, EveryControlTheKeyboardReachesShowsARingOfItsOwnShape) {
  openMainScreen();
  EXPECT_FALSE(ringDrawnAnywhere(*window, "rings-main-first")) << "a ring on a screen that has just appeared";
  checkEveryRing(*window, "main-empty");

  // The catalogue and the title sheet on the way to a first entry.
  ASSERT_TRUE(main->addButton->tap());
  auto catalogue = waitForTop<AddAppViewController>(*window);
  ASSERT_NE(catalogue, nullptr);
  ASSERT_TRUE(waitUntilStill(*window));
  checkEveryRing(*window, "catalogue");
  ASSERT_TRUE(catalogue->collectionView()->tapItem(0));
  auto sheet = waitForTitleSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(waitUntilStill(*window));
  checkEveryRing(*window, "title-sheet");
  ASSERT_TRUE(sheet->doneButton->tap());
  ASSERT_TRUE(spinUntil([&] { return !main->presentedViewController(); }, 3s));
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_FALSE(ringDrawnAnywhere(*window, "rings-after-title-sheet")) << "a ring after a sheet's close";
  backToMainScreen();
  ASSERT_EQ(main->collectionView->numberOfItems(), 1);
  checkEveryRing(*window, "main-one-entry");

  // Settings: its back control, its rows and the PIN switch.
  ASSERT_TRUE(main->settingsButton->tap());
  auto settings = waitForTop<SettingsViewController>(*window);
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(waitUntilStill(*window));
  checkEveryRing(*window, "settings");

  // The PIN sheet: its close button and its boxes.
  auto cell = std::dynamic_pointer_cast<SettingsCollectionViewCell>(settings->collectionView->cellForItem({0, 0}));
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->switchButton->toggle());
  std::shared_ptr<PinViewController> pin;
  ASSERT_TRUE(spinUntil([&] {
    pin = std::dynamic_pointer_cast<PinViewController>(settings->presentedViewController());
    return pin && pin->isBeingShown() && pin->passInput1->isFirstResponder();
  }));
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_FALSE(ringDrawnAnywhere(*window, "rings-pin-sheet-first")) << "a ring on a sheet that has just appeared";
  checkEveryRing(*window, "pin-sheet");
  window->gtkWindow().set_focus_visible(true);  // as after the keys that moved round the sheet
  ASSERT_TRUE(pin->closeButton->tap());
  ASSERT_TRUE(spinUntil([&] { return settings->presentedViewController() == nullptr; }));
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_FALSE(ringDrawnAnywhere(*window, "rings-after-pin-sheet")) << "a ring after a sheet's close";
}

TEST_F(MainScreen, SpaceAndEnterOnTheFocusedPinSwitchOpenThePinSheet) {
  openMainScreen();
  ASSERT_TRUE(main->settingsButton->tap());
  auto settings = waitForTop<SettingsViewController>(*window);
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(waitUntilStill(*window));
  for (guint key : {GDK_KEY_space, GDK_KEY_Return, GDK_KEY_KP_Enter}) {
    SCOPED_TRACE(key);
    auto cell = std::dynamic_pointer_cast<SettingsCollectionViewCell>(settings->collectionView->cellForItem({0, 0}));
    ASSERT_NE(cell, nullptr);
    auto& control = cell->switchButton->widget();
    // Tab until the switch has the focus, as a person would.
    auto& gtkWindow = window->gtkWindow();
    for (int i = 0; i < 30 && !control.has_focus(); ++i) gtkWindow.child_focus(Gtk::DirectionType::TAB_FORWARD);
    ASSERT_TRUE(control.has_focus());
    EXPECT_FALSE(press(control, GDK_KEY_a)) << "no other key is taken";
    EXPECT_EQ(settings->presentedViewController(), nullptr);

    ASSERT_TRUE(press(control, key));
    std::shared_ptr<PinViewController> pin;
    ASSERT_TRUE(spinUntil([&] {
      pin = std::dynamic_pointer_cast<PinViewController>(settings->presentedViewController());
      return pin && pin->isBeingShown();
    }));
    EXPECT_EQ(pin->state, PinViewController::State::enterNewPasswor);
    EXPECT_NE(findLabel(pin->view(), "Set Password"), nullptr);
    EXPECT_FALSE(defaults().boolForKey("hasPassword")) << "the key only asks, as a tap does";
    ASSERT_TRUE(pin->closeButton->tap());
    ASSERT_TRUE(spinUntil([&] { return settings->presentedViewController() == nullptr; }));
    ASSERT_TRUE(waitUntilStill(*window));
  }
}

TEST_F(MainScreen, TheRingFollowsRealKeysAndLeavesWithAClickOrAClosedSheet) {
  ASSERT_TRUE(defaults().setString("passWord", *data::SecretVerifier::make("1234")));
  ASSERT_TRUE(defaults().setBool("hasPassword", true));
  openMainScreen();
  RealInput input(*window);
  ASSERT_TRUE(input.ready()) << "no X display with the XTest extension";
  std::shared_ptr<PinViewController> pin;
  ASSERT_TRUE(spinUntil([&] {
    pin = std::dynamic_pointer_cast<PinViewController>(main->presentedViewController());
    return pin && pin->isBeingShown() && pin->passInput1->isFirstResponder();
  }));
  ASSERT_TRUE(waitUntilStill(*window));

  // The PIN typed on the keyboard closes the sheet; the screen that comes
  // back shows no ring, though keys were pressed and the focus moved.
  for (guint digit : {GDK_KEY_1, GDK_KEY_2, GDK_KEY_3, GDK_KEY_4}) input.key(digit);
  ASSERT_TRUE(spinUntil([&] { return main->presentedViewController() == nullptr; }, 5s)) << "the PIN did not arrive";
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_FALSE(ringDrawnAnywhere(*window, "rings-real-after-unlock")) << "a ring as the main screen appears";

  // Tab, straight away, shows the ring and walks the screen's controls both
  // ways; the empty grid between the settings button and "Add App" is no stop.
  auto* gear = main->settingsButton.get();
  auto* add = main->addButton.get();
  auto focused = [&] { return gtk_root_get_focus(GTK_ROOT(window->gtkWindow().gobj())); };
  struct Step {
    bool shift;
    ui::View* lands;
    const char* name;
  };
  for (const Step& step : {Step{false, add, "tab"}, Step{false, gear, "tab-again"}, Step{true, add, "shift-tab"},
                           Step{true, gear, "shift-tab-again"}}) {
    SCOPED_TRACE(step.name);
    input.key(GDK_KEY_Tab, step.shift);
    ASSERT_TRUE(waitUntilStill(*window));
    EXPECT_EQ(focused(), step.lands->widget().gobj()) << "the focus did not move on";
    const auto rings = ringsDrawnAround(*window, {gear, add}, std::string("rings-real-") + step.name);
    EXPECT_EQ(rings[0], step.lands == gear) << "the settings button's ring";
    EXPECT_EQ(rings[1], step.lands == add) << "the ring round \"Add App\"";
  }

  // A click that opens another screen takes it away.
  const auto addBox = drawnBox(*main->addButton, *window->rootViewController()->view());
  input.click(addBox.centreX(), addBox.centreY());
  auto catalogue = waitForTop<AddAppViewController>(*window);
  ASSERT_NE(catalogue, nullptr) << "the click did not arrive";
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_FALSE(ringDrawnAnywhere(*window, "rings-real-after-click")) << "a ring on a screen a click opened";
  input.key(GDK_KEY_Tab);
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_TRUE(ringDrawnAnywhere(*window, "rings-real-catalogue-tab"));
}

}  // namespace
