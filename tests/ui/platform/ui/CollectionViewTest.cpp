/*
 * Drives the toolkit's collection view on GTK through a grid fixture. Grid fills a TextCell-based
 * data source that also acts as delegate, registers the cell under "Text", adds the view 40 from
 * the top with 15 margins, and shows the window. Tests then read item frames, cell identity and
 * GTK signals after reloads. One test sends wheel turns to a horizontal row and to a vertical grid
 * and compares the results. A last test opens and closes a context menu that is built again at
 * each opening.
 */
#include "platform/ui/CollectionView.hpp"

#include <gtest/gtest.h>

#include <gtkmm.h>

#include "platform/ui/Application.hpp"
#include "platform/ui/ContextMenu.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

class TextCell : public ui::CollectionViewCell {
 public:
  // The label is pinned 20 from the leading edge and 10 from the top and centred both ways, so a
  // self-sized cell comes out 40 wider and 20 taller than its text.
  TextCell() : ui::CollectionViewCell(ui::LayoutMode::Constraints), label(std::make_shared<ui::Label>()) {
    contentView->addSubview(label);
    label->makeConstraints([](ui::ConstraintMaker& make) {
      make.leading().equalToSuperview().offset(20);
      make.top().equalToSuperview().offset(10);
      make.centerX().equalToSuperview();
      make.centerY().equalToSuperview();
    });
    // made is static and counts constructions across every test in the process, so tests compare
    // it before and after, not against a fixed number.
    ++made;
  }
  void prepareForReuse() override { ++reused; }
  std::shared_ptr<ui::Label> label;
  static inline int made = 0;
  int reused = 0;
};

class Source : public ui::CollectionViewDataSource, public ui::CollectionViewDelegate {
 public:
  int collectionViewNumberOfItemsInSection(ui::CollectionView&, int) override { return static_cast<int>(items.size()); }
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAt(ui::CollectionView& view, ui::IndexPath path) override {
    // The static cast depends on "Text" being registered to TextCell, which Grid does before any
    // cell is asked for.
    auto cell = std::static_pointer_cast<TextCell>(view.dequeueReusableCell("Text", path));
    // path.item indexes items directly, so the count reported above must match the vector or this
    // reads past its end.
    cell->label->setText(items[static_cast<std::size_t>(path.item)]);
    return cell;
  }
  void collectionViewDidSelectItemAt(ui::CollectionView&, ui::IndexPath path) override { selected.push_back(path.item); }
  std::vector<std::string> items;
  std::vector<int> selected;
};

struct Grid {
  std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
  std::shared_ptr<Source> source = std::make_shared<Source>();
  std::shared_ptr<ui::CollectionView> grid;
  std::unique_ptr<ui::Window> window;

  // The view is 15 in from the left and centred, so it is 30 narrower than its screen. The
  // constructor then waits up to 2 seconds for item 0 to get a frame, or stops at once when the
  // list is empty; the result is not checked.
  Grid(ui::FlowLayout layout, std::vector<std::string> items, double height = 600) {
    source->items = std::move(items);
    grid = std::make_shared<ui::CollectionView>(layout);
    grid->registerClass<TextCell>("Text");
    // The same Source serves as both data source and delegate.
    grid->setDataSource(source);
    grid->setDelegate(source);
    screen->view()->addSubview(grid);
    grid->makeConstraints([height](ui::ConstraintMaker& make) {
      make.top().equalToSuperview().offset(40);
      make.left().equalToSuperview().offset(15);
      make.centerX().equalToSuperview();
      make.height().equalTo(height);
    });
    window = makeShownWindow(screen);
    spinUntil([&] { return grid->frameForItem({0, 0}).has_value() || source->items.empty(); }, 2s);
  }
};

std::vector<std::string> numbered(int n) {
  std::vector<std::string> items;
  for (int i = 0; i < n; ++i) items.push_back("Item " + std::to_string(i));
  return items;
}

TEST(CollectionViewFlow, FixedItemsFillRowsAndSpreadTheSpareRoom) {
  ui::FlowLayout layout;
  layout.itemSize = {78, 110};
  Grid g(layout, numbered(24));
  EXPECT_EQ(g.grid->numberOfItems(), 24);
  // 360 wide: four items of 78 per row, the 48 to spare spread over three gaps.
  struct Expect {
    int item;
    double x, y;
  } cases[] = {{0, 0, 0}, {1, 94, 0}, {3, 282, 0}, {4, 0, 120}, {23, 282, 600}};
  for (const auto& c : cases) {
    auto frame = g.grid->frameForItem({0, c.item});
    ASSERT_TRUE(frame) << c.item;
    EXPECT_DOUBLE_EQ(frame->x, c.x) << c.item;
    EXPECT_DOUBLE_EQ(frame->y, c.y) << c.item;
    EXPECT_DOUBLE_EQ(frame->width, 78) << c.item;
  }
  auto shown = g.grid->visibleCells();
  // A height of 600 leaves the last rows of 24 items out of view, so fewer cells than items are
  // visible.
  EXPECT_LT(shown.size(), 24u) << "the last rows lie below the visible part";
  EXPECT_EQ(shown.front(), g.grid->cellForItem({0, 0}));
}

TEST(CollectionViewFlow, SelfSizedCellsInAHorizontalRow) {
  ui::FlowLayout layout;
  layout.scrollDirection = ui::ScrollDirection::Horizontal;
  // An estimated size asks each cell to size itself to its content, as the width comparison below
  // depends on.
  layout.estimatedItemSize = ui::Size{50, 40};
  layout.minimumLineSpacing = 8;
  Grid g(layout, {"All", "A much longer tab title"}, 50);
  auto a = g.grid->frameForItem({0, 0}), b = g.grid->frameForItem({0, 1});
  ASSERT_TRUE(a && b);
  EXPECT_GT(b->width, a->width + 50) << "each chip is as wide as its title plus 40";
  // In a horizontal row, minimumLineSpacing is the gap along the row, so the second chip starts 8
  // after the first one ends.
  EXPECT_DOUBLE_EQ(b->x, a->x + a->width + 8);
  EXPECT_DOUBLE_EQ(a->y, b->y);
}

// The scroll controller the row adds for the wheel (ours asks for vertical
// deltas only, before the scroller's own sees them).
GtkEventController* wheelOf(ui::CollectionView& row) {
  auto controllers = gtk_widget_observe_controllers(row.widget().gobj());
  GtkEventController* found = nullptr;
  for (guint i = 0; i < g_list_model_get_n_items(controllers) && !found; ++i) {
    auto* controller = GTK_EVENT_CONTROLLER(g_list_model_get_item(controllers, i));
    if (GTK_IS_EVENT_CONTROLLER_SCROLL(controller) &&
        gtk_event_controller_get_propagation_phase(controller) == GTK_PHASE_CAPTURE)
      found = controller;
    g_object_unref(controller);
  }
  g_object_unref(controllers);
  return found;
}

// A sideways row takes a plain wheel turn: down moves on to later items
// (to the left, right to left), up comes back; a vertical grid leaves the
// wheel to its scroller.
TEST(CollectionViewFlow, APlainWheelScrollsASidewaysRow) {
  // The same row is checked left to right and then right to left, and each pass builds a fresh
  // Grid.
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl);
    ui::Application::setRightToLeft(rtl);
    ui::FlowLayout layout;
    layout.scrollDirection = ui::ScrollDirection::Horizontal;
    layout.itemSize = {120, 40};
    Grid g(layout, numbered(12), 50);
    auto adjustment = gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(g.grid->widget().gobj()));
    // The wheel can only move the row once its content is wider than the visible page, so the test
    // waits for that first.
    ASSERT_TRUE(spinUntil([&] { return gtk_adjustment_get_upper(adjustment) > gtk_adjustment_get_page_size(adjustment); }, 2s));
    auto* wheel = wheelOf(*g.grid);
    ASSERT_NE(wheel, nullptr);
    // Where the row starts: its first item in view at its leading end.
    const double start = gtk_adjustment_get_value(adjustment);
    auto first = g.grid->cellForItem({0, 0});
    ASSERT_TRUE(first->isShownOnScreen());
    gboolean handled = FALSE;
    // Emits a scroll with dx 0 and dy 1, a plain downward wheel turn; handled receives the
    // controller's return value.
    g_signal_emit_by_name(wheel, "scroll", 0.0, 1.0, &handled);
    EXPECT_TRUE(handled);
    const double moved = gtk_adjustment_get_value(adjustment);
    EXPECT_NE(moved, start);
    // The first item moved towards the trailing end's opposite: out of the leading edge.
    ASSERT_TRUE(waitUntilStill(*g.window));
    auto origin = first->originIn(*g.grid);
    ASSERT_TRUE(origin);
    // Right to left, the first item moves past the right edge; left to right, its origin goes
    // below 0.
    if (rtl) EXPECT_GT(origin->first, g.grid->width() - first->width());
    else EXPECT_LT(origin->first, 0);
    g_signal_emit_by_name(wheel, "scroll", 0.0, -1.0, &handled);
    // An equal turn up brings the adjustment back exactly to where it started.
    EXPECT_DOUBLE_EQ(gtk_adjustment_get_value(adjustment), start);
  }
  // Right-to-left is turned off before the vertical grid is built, so that grid is laid out left
  // to right.
  ui::Application::setRightToLeft(false);

  ui::FlowLayout vertical;
  vertical.itemSize = {78, 110};
  Grid g(vertical, numbered(40));
  auto* wheel = wheelOf(*g.grid);
  ASSERT_NE(wheel, nullptr);
  // handled starts as TRUE, so reading FALSE afterwards shows the controller itself declined the
  // turn.
  gboolean handled = TRUE;
  g_signal_emit_by_name(wheel, "scroll", 0.0, 1.0, &handled);
  EXPECT_FALSE(handled) << "the vertical grid's own scroller takes the wheel";
}

TEST(CollectionViewFlow, ReloadReusesCellsAndTapsReachTheDelegate) {
  ui::FlowLayout layout;
  layout.itemSize = {100, 40};
  Grid g(layout, numbered(3));
  auto first = g.grid->cellForItem({0, 0});
  const int madeBefore = TextCell::made;
  g.source->items = {"x", "y"};
  g.grid->reloadData();
  // No new TextCell is built when the list shrinks from 3 to 2 items.
  EXPECT_EQ(TextCell::made, madeBefore) << "cells come from the reuse pool";
  EXPECT_EQ(g.grid->numberOfItems(), 2);
  auto cell = std::static_pointer_cast<TextCell>(g.grid->cellForItem({0, 1}));
  EXPECT_EQ(cell->label->text(), "y");
  // The cell's own reused count shows prepareForReuse ran on it at least once.
  EXPECT_GE(cell->reused, 1);

  // tapItem returns false for an index past the end, so only item 1 reaches the delegate.
  EXPECT_TRUE(g.grid->tapItem(1));
  EXPECT_FALSE(g.grid->tapItem(5));
  EXPECT_EQ(g.source->selected, std::vector<int>{1});
}

// A reload hands every item the cell it had, and a cell that stays leaves
// the window at no point (taking it out and back costs a restyle and a
// re-measure of it, and of the screen around it); the one no longer needed
// leaves, and they are drawn where the layout says.
TEST(CollectionViewFlow, AReloadKeepsTheCellsItHandsOutAgainInTheWindow) {
  ui::FlowLayout layout;
  layout.itemSize = {100, 40};
  Grid g(layout, numbered(4));
  std::vector<std::shared_ptr<ui::CollectionViewCell>> before;
  int unmapped = 0;
  for (int i = 0; i < 4; ++i) {
    before.push_back(g.grid->cellForItem({0, i}));
    // Each unmap of a cell's widget adds one to the counter; the unary plus turns the lambda into
    // a plain function pointer for G_CALLBACK.
    g_signal_connect_swapped(before.back()->widget().gobj(), "unmap", G_CALLBACK(+[](int* count) { ++*count; }),
                             &unmapped);
  }
  g.grid->reloadData();
  ASSERT_TRUE(spinUntil([&] { return g.grid->frameForItem({0, 3}).has_value(); }, 2s));
  // A reload with the same four items hands each item the cell it already had.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.grid->cellForItem({0, i}), before[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(unmapped, 0);

  g.source->items = {"a", "b", "c"};
  g.grid->reloadData();
  ASSERT_TRUE(spinUntil([&] { return g.grid->frameForItem({0, 2}).has_value(); }, 2s));
  // Going from four items to three unmaps exactly one cell.
  EXPECT_EQ(unmapped, 1) << "only the fourth cell leaves";
  EXPECT_FALSE(before[3]->isShownOnScreen());
  for (int i = 0; i < 3; ++i) {
    auto cell = g.grid->cellForItem({0, i});
    EXPECT_TRUE(cell->isShownOnScreen());
    auto origin = cell->originIn(*g.grid);
    auto frame = g.grid->frameForItem({0, i});
    ASSERT_TRUE(origin && frame);
    EXPECT_DOUBLE_EQ(origin->first, frame->x);
    EXPECT_DOUBLE_EQ(origin->second, frame->y);
  }

  // The item comes back: the cell that left is handed out again, drawn
  // where its item goes, having stayed in the window meanwhile (no second
  // realize, so no restyle from scratch).
  int realized = 0;
  g_signal_connect_swapped(before[3]->widget().gobj(), "realize", G_CALLBACK(+[](int* count) { ++*count; }),
                           &realized);
  g.source->items = {"a", "b", "c", "d"};
  g.grid->reloadData();
  ASSERT_TRUE(spinUntil([&] { return g.grid->frameForItem({0, 3}).has_value() && before[3]->isShownOnScreen(); }, 2s));
  EXPECT_EQ(g.grid->cellForItem({0, 3}), before[3]);
  // A count of zero means the returning cell was never realized again.
  EXPECT_EQ(realized, 0);
  auto origin = before[3]->originIn(*g.grid);
  auto frame = g.grid->frameForItem({0, 3});
  ASSERT_TRUE(origin && frame);
  EXPECT_DOUBLE_EQ(origin->first, frame->x);
  EXPECT_DOUBLE_EQ(origin->second, frame->y);
  // unmapped and realized are declared after g and destroyed before it, so the handlers are
  // removed first; otherwise tearing down the window would write to those dead locals.
  g_signal_handlers_disconnect_by_data(before[3]->widget().gobj(), &realized);
  for (auto& cell : before) g_signal_handlers_disconnect_by_data(cell->widget().gobj(), &unmapped);
}

TEST(CollectionViewFlow, DataSourceIsHeldWeakly) {
  ui::FlowLayout layout;
  Grid g(layout, numbered(2));
  // Dropping the test's pointer destroys the source, since the view holds it as neither data
  // source nor delegate in a way that keeps it alive.
  g.source.reset();
  EXPECT_EQ(g.grid->dataSource(), nullptr);
  // With no data source, a reload reports zero items.
  g.grid->reloadData();
  EXPECT_EQ(g.grid->numberOfItems(), 0);
}

TEST(ContextMenuOnAView, OpensChoosesAndStaysShutWithoutInput) {
  auto screen = std::make_shared<ui::ViewController>();
  auto target = std::make_shared<ui::Label>("Hold me");
  screen->view()->addSubview(target);
  target->makeConstraints([](ui::ConstraintMaker& make) { make.top().equalToSuperview().offset(100); make.leading().equalToSuperview().offset(50); });
  std::vector<std::string> chosen;
  int built = 0;
  // The builder runs at each opening, and built numbers the titles so that each build can be told
  // apart.
  ui::ContextMenu menu(*target, [&]() -> std::optional<ui::Menu> {
    ++built;
    return ui::Menu{"Title " + std::to_string(built), true,
                    {{"Keep", nullptr, false, [&] { chosen.push_back("Keep"); }},
                     {"Remove", nullptr, true, [&] { chosen.push_back("Remove"); }}}};
  });
  auto window = makeShownWindow(screen);
  // attachedTo finds the menu registered on the target view.
  EXPECT_EQ(ui::ContextMenu::attachedTo(*target), &menu);
  ASSERT_TRUE(menu.open());
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_TRUE(menu.isOpen());
  EXPECT_EQ(menu.shownMenu()->title, "Title 1");
  EXPECT_TRUE(menu.shownMenu()->children[1].destructive);
  // choose returns false for a title the menu lacks, and runs no action for it.
  EXPECT_FALSE(menu.choose("Missing"));
  EXPECT_TRUE(menu.choose("Remove"));
  EXPECT_EQ(chosen, std::vector<std::string>{"Remove"});
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_FALSE(menu.isOpen());
  // Once the menu has closed after a choice, choose finds nothing and returns false.
  EXPECT_FALSE(menu.choose("Keep")) << "nothing to choose once closed";

  ASSERT_TRUE(menu.open());
  EXPECT_EQ(menu.shownMenu()->title, "Title 2") << "built anew at each opening";
  menu.close();
  // With user interaction off on the target, open refuses and returns false.
  target->setUserInteractionEnabled(false);
  EXPECT_FALSE(menu.open());
}

}  // namespace
