/*
 * Tests the catalogue of services that can be added. The Catalogue fixture pushes
 * AddAppViewController over a Host acting as its delegate, then waits until item 23, the last of
 * 24, has a frame and the window is still. A tap on a grid item reaches Host::didSelectApp, which
 * records the model and presents a ReNameViewController with Host as its delegate. Done dismisses
 * that sheet, calls didSaveApp and leaves an entry that CoreDataManager::fetchApps reads back.
 * WhatsApp is accepted once, after which a second tap brings up an alert from the catalogue with
 * no delegate call; other services repeat freely.
 */
#include "modules/main/AddAppViewController.hpp"

#include <gtest/gtest.h>

#include "modules/main/views/AddAppCollectionViewCell.hpp"
#include "modules/rename/ReNameViewController.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Stands in for the main screen: pushes the catalogue and, on a pick,
// presents the title sheet over it as the main screen does.
class Host : public ui::ViewController, public AddAppViewControllerDelegate, public ReNameViewControllerDelegate {
 public:
  // Records the pick before presenting the sheet, so tests can check the model the catalogue sent
  // even when the sheet never appears.
  void didSelectApp(const AppModel& app) override {
    picked.push_back(app);
    auto sheet = std::make_shared<ReNameViewController>();
    sheet->model = app;
    // Casting through Host keeps shared ownership with the host while typing the pointer as the
    // sheet's delegate interface.
    sheet->delegate = std::static_pointer_cast<ReNameViewControllerDelegate>(
        std::static_pointer_cast<Host>(shared_from_this()));
    present(sheet, true);
  }
  // Counts saves, so a test can check that Done reached the delegate exactly once.
  void didSaveApp() override { ++saves; }
  std::vector<AppModel> picked;
  int saves = 0;
};

class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_shared<Host>();
    nav = ui::NavigationController::create(host);
    window = makeShownWindow(nav);
    catalogue = std::make_shared<AddAppViewController>();
    catalogue->setDelegate(std::static_pointer_cast<AddAppViewControllerDelegate>(host));
    nav->pushViewController(catalogue, true);
    ASSERT_TRUE(waitForTop<AddAppViewController>(*window));
    auto grid = catalogue->collectionView();
    // Item 23 is the last of the 24. Once its frame exists, the whole grid is laid out, and the
    // tests can tap items by index.
    ASSERT_TRUE(spinUntil([&] { return grid->frameForItem({0, 23}).has_value(); }, 3s));
    ASSERT_TRUE(waitUntilStill(*window));
  }
  // Releases the window first and the host last.
  void TearDown() override {
    window.reset();
    catalogue.reset();
    nav.reset();
    host.reset();
  }

  // spinUntil's result is ignored, so this returns null if no shown sheet appears within 3
  // seconds; callers assert on the pointer.
  std::shared_ptr<ReNameViewController> waitForSheet() {
    std::shared_ptr<ReNameViewController> sheet;
    spinUntil([&] { return (sheet = std::dynamic_pointer_cast<ReNameViewController>(host->presentedViewController())) &&
                           sheet->isBeingShown(); }, 3s);
    EXPECT_TRUE(waitUntilStill(*window));
    return sheet;
  }

  std::shared_ptr<Host> host;
  std::shared_ptr<ui::NavigationController> nav;
  std::shared_ptr<AddAppViewController> catalogue;
  std::unique_ptr<ui::Window> window;
};

TEST_F(Catalogue, ShowsTheTwentyFourServicesWithoutMenus) {
  auto grid = catalogue->collectionView();
  ASSERT_EQ(grid->numberOfItems(), 24);
  for (int i = 0; i < 24; ++i) {
    auto cell = std::dynamic_pointer_cast<AddAppCollectionViewCell>(grid->cellForItem({0, i}));
    ASSERT_TRUE(cell) << i;
    // Each cell must show the title and image at the same index in the catalogue's data source; a
    // cell without an image compares as an empty name.
    EXPECT_EQ(cell->titleLabel->text(), catalogue->dataSourse[static_cast<std::size_t>(i)].title);
    EXPECT_EQ(cell->imageView->image() ? cell->imageView->image()->name() : "", catalogue->dataSourse[static_cast<std::size_t>(i)].image);
    EXPECT_FALSE(cell->contextMenu().open()) << "no menu in the catalogue";
  }
  EXPECT_DOUBLE_EQ(grid->frameForItem({0, 0})->width, 78) << "a fifth of 390";
  EXPECT_DOUBLE_EQ(grid->frameForItem({0, 0})->height, 110);
  EXPECT_EQ(grid->width(), 360);
  EXPECT_TRUE(findLabel(catalogue->view(), "Add App"));
  EXPECT_TRUE(findLabel(catalogue->view(), "My Apps"));
  EXPECT_TRUE(nav->isNavigationBarHidden());
  snapshot(*window, "catalogue");
}

TEST_F(Catalogue, WhatsAppOnceThenTheAlert) {
  auto grid = catalogue->collectionView();
  // Item 5 is the WhatsApp entry, as the title check below confirms.
  ASSERT_TRUE(grid->tapItem(5));
  ASSERT_EQ(host->picked.size(), 1u);
  EXPECT_EQ(host->picked[0].title, "WhatsApp");
  EXPECT_EQ(host->picked[0].groupName, std::optional<std::string>("WhatsApp"));
  // A pick carries no id; the stored entry gets a non-empty one on save, checked further down.
  EXPECT_FALSE(host->picked[0].id);
  EXPECT_EQ(host->picked[0].url, std::optional<std::string>("https://web.whatsapp.com"));

  auto sheet = waitForSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->textField->text(), "WhatsApp");
  EXPECT_TRUE(sheet->doneButton->isEnabled());
  // The field takes the keyboard once the sheet is in the window, which
  // on a busy machine can be a frame or two after the sheet shows.
  EXPECT_TRUE(spinUntil([&] { return sheet->textField->isFirstResponder(); }, 3s));
  snapshot(*window, "title_sheet_new");

  // Clear the field as a person would: select it all and press backspace.
  sheet->textField->selectAll();
  sheet->textField->pressBackspace();
  EXPECT_EQ(sheet->textField->text(), "");
  // An empty title disables Done, draws it at half alpha and makes its tap return false, so
  // nothing can be saved.
  EXPECT_FALSE(sheet->doneButton->isEnabled());
  EXPECT_DOUBLE_EQ(sheet->doneButton->alpha(), 0.5);
  snapshot(*window, "title_sheet_empty");
  // Done is still refused at this point, so the save that follows is the only one and the counter
  // must read 1.
  EXPECT_FALSE(sheet->doneButton->tap());

  sheet->textField->typeText("Work chat");
  EXPECT_TRUE(sheet->doneButton->isEnabled());
  EXPECT_DOUBLE_EQ(sheet->doneButton->alpha(), 1.0);
  ASSERT_TRUE(sheet->doneButton->tap());
  ASSERT_TRUE(spinUntil([&] { return host->presentedViewController() == nullptr; }, 3s));
  EXPECT_EQ(host->saves, 1);
  // The stored entry keeps the edited title, while groupName, image and url still come from the
  // catalogue item.
  auto stored = CoreDataManager::shared().fetchApps();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].title, "Work chat");
  EXPECT_EQ(stored[0].groupName, std::optional<std::string>("WhatsApp"));
  EXPECT_EQ(stored[0].image, "WhatsApp");
  EXPECT_EQ(stored[0].url, std::optional<std::string>("https://web.whatsapp.com"));
  ASSERT_TRUE(stored[0].id);
  EXPECT_FALSE(stored[0].id->empty());
  ASSERT_TRUE(waitUntilStill(*window));

  // The title changed, yet the service is the same: refused.
  ASSERT_TRUE(grid->tapItem(5));
  std::shared_ptr<ui::AlertController> alert;
  // The refusal alert is presented by the catalogue itself, not by the host.
  ASSERT_TRUE(spinUntil([&] { return (alert = std::dynamic_pointer_cast<ui::AlertController>(catalogue->presentedViewController())) != nullptr; }, 3s));
  EXPECT_EQ(alert->alertTitle(), std::optional<std::string>("Only one WhatsApp account can be added"));
  EXPECT_EQ(host->picked.size(), 1u) << "the delegate is not told";
  snapshot(*window, "catalogue_one_account_alert");
  ASSERT_TRUE(tapButton(alert->view(), "OK"));
  ASSERT_TRUE(spinUntil([&] { return catalogue->presentedViewController() == nullptr; }, 3s));
  // Dismissing the alert stores nothing, so there is still a single entry.
  EXPECT_EQ(CoreDataManager::shared().fetchApps().size(), 1u);
}

TEST_F(Catalogue, OtherServicesAnyNumberOfTimes) {
  auto grid = catalogue->collectionView();
  struct Pick {
    int item;
    const char* image;
    const char* title;
  } picks[] = {{1, "FaceBook", "Facebook"}, {6, "Tik-Tak", "Tik-Tok"}, {22, "MeetUp", "Meetup"}};
  for (const auto& p : picks) {
    ASSERT_TRUE(grid->tapItem(p.item));
    ASSERT_FALSE(host->picked.empty());
    EXPECT_EQ(host->picked.back().image, p.image);
    EXPECT_EQ(host->picked.back().title, p.title);
    EXPECT_EQ(host->picked.back().groupName, std::optional<std::string>(p.title));
    auto sheet = waitForSheet();
    ASSERT_TRUE(sheet);
    // Done is tapped with the suggested title unchanged, which keeps it enabled.
    ASSERT_TRUE(sheet->doneButton->tap());
    ASSERT_TRUE(spinUntil([&] { return host->presentedViewController() == nullptr; }, 3s));
    ASSERT_TRUE(waitUntilStill(*window));
  }
  ASSERT_TRUE(grid->tapItem(1));
  // Three picks in the loop plus this one make 4, and a repeat Facebook pick still reaches the
  // delegate.
  EXPECT_EQ(host->picked.size(), 4u) << "a second Facebook entry is fine";
  EXPECT_TRUE(waitForSheet());
}

TEST_F(Catalogue, BackReturnsAndStoresNothing) {
  // The count is taken first because the store may already hold entries from earlier tests.
  const auto before = CoreDataManager::shared().fetchApps().size();
  ASSERT_TRUE(catalogue->backView->performTap());
  ASSERT_TRUE(spinUntil([&] { return nav->topViewController() == host; }, 3s));
  EXPECT_EQ(CoreDataManager::shared().fetchApps().size(), before);
}

}  // namespace
