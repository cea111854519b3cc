/*
 * Tests the main screen's two cell types on their own. Placed pins a cell at 50,50 at the grid's
 * item size of 78 by 110 on a plain screen and shows it in a window. TopCollectionViewCell is
 * reconfigured back and forth to check its selected and unselected colours on one reused cell.
 * AddAppCollectionViewCell is checked for its picture, its title and a context menu that exists
 * only when configured as editable, with menu choices sent to a Recorder delegate.
 */
#include <gtest/gtest.h>

#include "modules/main/views/AddAppCollectionViewCell.hpp"
#include "modules/main/views/TopCollectionViewCell.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "resources/Assets.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Logs each call as "rename <title>" or "delete <title>", so tests can compare both the order of
// calls and their target.
class Recorder : public AddAppCollectionViewCellDelegate {
 public:
  void renameApp(const AppModel& model) override { calls.push_back("rename " + model.title); }
  void deleteApp(const AppModel& model) override { calls.push_back("delete " + model.title); }
  std::vector<std::string> calls;
};

// A cell placed on a shown screen at the grid's item size.
template <class Cell>
struct Placed {
  std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
  std::shared_ptr<Cell> cell = std::make_shared<Cell>();
  std::unique_ptr<ui::Window> window;
  Placed() {
    screen->view()->addSubview(cell);
    cell->makeConstraints([](ui::ConstraintMaker& make) {
      make.top().equalToSuperview().offset(50);
      make.leading().equalToSuperview().offset(50);
      make.width().equalTo(78);
      make.height().equalTo(110);
    });
    // The window is created after the constraints, so its first layout already uses them.
    window = makeShownWindow(screen);
  }
};

TEST(TopCollectionViewCell, SelectionColoursAndReuse) {
  Placed<TopCollectionViewCell> p;
  struct Case {
    bool selected;
    ui::Color background, text;
  } cases[] = {
      {true, Assets::Button().color(), ui::Color::white()},
      {false, Assets::TopCellColor().color(), Assets::TopCellTextColor().color()},
      {true, Assets::Button().color(), ui::Color::white()},
  };
  // Cases go selected, then unselected, then selected again, so the cell must switch its colours
  // back on reuse rather than only set them once.
  for (const auto& c : cases) {
    p.cell->configure(c.selected ? "All" : "Telegram", c.selected);
    EXPECT_EQ(p.cell->contentView->backgroundColor(), c.background) << c.selected;
    EXPECT_EQ(p.cell->titleLabel->textColor(), c.text) << c.selected;
    EXPECT_EQ(p.cell->titleLabel->text(), c.selected ? "All" : "Telegram");
  }
  // The corner radius does not depend on selection and is checked once at the end.
  EXPECT_EQ(p.cell->contentView->cornerRadius(), 15);
}

TEST(AddAppCollectionViewCell, MenuOnlyWhenEditableAndForTheCurrentModel) {
  Placed<AddAppCollectionViewCell> p;
  auto recorder = std::make_shared<Recorder>();
  // By the assertions below, the second field is the picture name and the third is the shown
  // title.
  const AppModel work{"id-1", "Telegram", "Work", "Telegram", std::nullopt};
  const AppModel home{"id-2", "WhatsApp", "Home", "WhatsApp", std::nullopt};

  // With the flag false there is no menu, whatever the delegate.
  p.cell->configure(work, false);
  EXPECT_FALSE(p.cell->contextMenu().open()) << "the catalogue's cells have no menu";
  EXPECT_EQ(p.cell->titleLabel->text(), "Work");
  ASSERT_TRUE(p.cell->imageView->image());
  EXPECT_EQ(p.cell->imageView->image()->name(), "Telegram");

  // The delegate is set before the editable configure, so the menu's actions have somewhere to go.
  p.cell->delegate = recorder;
  p.cell->configure(work, true);
  ASSERT_TRUE(p.cell->contextMenu().open());
  const auto& menu = *p.cell->contextMenu().shownMenu();
  EXPECT_EQ(menu.title, "Work");
  EXPECT_TRUE(menu.displayInline);
  ASSERT_EQ(menu.children.size(), 2u);
  EXPECT_EQ(menu.children[0].title, "Rename");
  EXPECT_FALSE(menu.children[0].destructive);
  EXPECT_EQ(menu.children[1].title, "Delete");
  EXPECT_TRUE(menu.children[1].destructive);
  ASSERT_TRUE(menu.children[0].image && menu.children[1].image);
  // Waits until the window stops changing before choosing, so the menu is fully shown.
  ASSERT_TRUE(waitUntilStill(*p.window));
  ASSERT_TRUE(p.cell->contextMenu().choose("Delete"));
  // Choosing Delete calls the delegate straight away, with the title of the model then configured.
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"delete Work"}) << "at once, no confirmation";

  // Reused for another entry: its picture, its title, its menu.
  p.cell->configure(home, true);
  EXPECT_EQ(p.cell->imageView->image()->name(), "WhatsApp");
  EXPECT_EQ(p.cell->titleLabel->text(), "Home");
  ASSERT_TRUE(p.cell->contextMenu().open());
  EXPECT_EQ(p.cell->contextMenu().shownMenu()->title, "Home");
  // Rename must name the model from the latest configure, "Home", not "Work".
  ASSERT_TRUE(p.cell->contextMenu().choose("Rename"));
  EXPECT_EQ(recorder->calls.back(), "rename Home");

  // A missing picture leaves the icon empty; a vanished delegate hears nothing.
  p.cell->configure(AppModel{"id-3", "NoSuchPicture", "Odd", std::nullopt, std::nullopt}, true);
  EXPECT_FALSE(p.cell->imageView->image());
  // Dropping the test's only reference to the delegate; choose must still succeed, with no call
  // that could be recorded.
  recorder.reset();
  ASSERT_TRUE(p.cell->contextMenu().open());
  EXPECT_TRUE(p.cell->contextMenu().choose("Delete"));
}

}  // namespace
