// Everything a person can tap can be reached with Tab and used with Enter or
// Space: tap-action views, collection cells, buttons.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <set>

#include "custom_elements/BackView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"
#include "support/display/Drivers.hpp"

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

}  // namespace
