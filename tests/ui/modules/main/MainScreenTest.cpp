// The main screen driven as a person would: the empty state, entries added
// through the catalogue and the title sheet, tabs, opening, renaming and
// deleting entries.
#include <algorithm>

#include "modules/web_screen/WebScreen.hpp"
#include "platform/ui/Image.hpp"
#include "ui/modules/main/MainScreenFixture.hpp"

#include "modules/settings/SettingsViewController.hpp"

using namespace testsupport;
using namespace mainscreen;

namespace {

// An entry whose page is on the loopback interface where nothing listens, so
// opening it never leaves the machine (the load simply fails).
AppModel stored(const std::string& service, const std::string& title) {
  // No id, so the store assigns one. The URL ends in the title, which gives each entry a distinct
  // address on loopback port 9.
  return AppModel{std::nullopt, service, title, service, "http://127.0.0.1:9/" + title};
}

// Takes the vector by value and returns it sorted, for comparing sets whose order is not fixed.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The bottom edge in root's coordinates is the y of the origin plus the height; the optional
// origin is dereferenced without a check.
double bottomIn(const ui::View& view, const ui::View& root) { return view.originIn(root)->second + view.height(); }

TEST_F(MainScreen, EmptyStateShowsTheIllustrationAndTheInvitation) {
  openMainScreen();
  auto rootView = main->view();
  EXPECT_TRUE(nav->isNavigationBarHidden());
  EXPECT_TRUE(main->hidesBackButton);
  // SetUp removed hasPassword, so no unlock sheet is presented at load.
  EXPECT_EQ(main->presentedViewController(), nullptr) << "no PIN is set";

  EXPECT_FALSE(main->topCollectionView->isShownOnScreen());
  EXPECT_FALSE(main->lineView->isShownOnScreen());
  EXPECT_TRUE(main->imageView->isShownOnScreen());
  ASSERT_TRUE(main->imageView->image());
  EXPECT_EQ(main->imageView->image()->name(), "mainImage");
  EXPECT_NE(findLabel(rootView, "Add Your First Application"), nullptr);
  EXPECT_NE(findLabel(rootView, "My Apps"), nullptr);
  EXPECT_NE(findButton(rootView, "Add App"), nullptr);
  ASSERT_TRUE(main->settingsButton->image());
  EXPECT_EQ(main->settingsButton->image()->name(), "gear");
  EXPECT_EQ(main->collectionView->numberOfItems(), 0);
  EXPECT_TRUE(main->collectionView->isShownOnScreen()) << "the grid is never hidden";

  // Placement on a tall (844-point) screen.
  auto settings = main->settingsButton->originIn(*rootView);
  ASSERT_TRUE(settings);
  // 390 - 20 - 30 puts the gear's left edge at x 340.
  EXPECT_DOUBLE_EQ(settings->first, 390 - 20 - 30);
  EXPECT_DOUBLE_EQ(settings->second, 0);
  EXPECT_DOUBLE_EQ(main->titleLabel->originIn(*rootView)->first, 25);
  // The title starts at x 25, y 45.
  EXPECT_DOUBLE_EQ(main->titleLabel->originIn(*rootView)->second, 30 + 15);
  // The title is one line of its text tall.
  EXPECT_DOUBLE_EQ(main->imageView->originIn(*rootView)->second, 30 + 15 + main->titleLabel->height() + 15);
  EXPECT_GE(main->addButton->width(), 85) << "the title is not cut";
  EXPECT_DOUBLE_EQ(bottomIn(*main->addButton, *rootView), 844 - 60);
  EXPECT_DOUBLE_EQ(main->addButton->height(), 55);
  // 844 - 60 - 55 - 60 = 669: the add button's top is at 729, and the description ends 60 above
  // it.
  EXPECT_DOUBLE_EQ(bottomIn(*main->descriptionLabel, *rootView), 844 - 60 - 55 - 60);
  EXPECT_DOUBLE_EQ(main->imageView->height(), 330);
  // 390 - 50 = 340 wide.
  EXPECT_DOUBLE_EQ(main->imageView->width(), 390 - 50);

  EXPECT_FALSE(snapshot(*window, "main-screen-empty").empty());
}

TEST_F(MainScreen, ThreeEntriesOfTwoServicesAddedThroughTheCatalogueGiveThreeTabs) {
  openMainScreen();
  addThroughCatalogue("VK", "Work");
  backToMainScreen();
  // One "All" chip, then one chip per service.
  EXPECT_EQ(shownTabs(), (std::vector<std::string>{"All", "VK"}));
  EXPECT_EQ(shownEntries(), std::vector<std::string>{"Work"});
  EXPECT_FALSE(main->imageView->isShownOnScreen());
  EXPECT_EQ(findLabel(main->view(), "Add Your First Application"), nullptr);
  EXPECT_TRUE(main->lineView->isShownOnScreen());

  addThroughCatalogue("Telegram", "News");
  backToMainScreen();
  // A service tab chosen, then one more entry: the rebuild is back on "All".
  ASSERT_TRUE(tapTab("Telegram"));
  EXPECT_EQ(shownEntries(), std::vector<std::string>{"News"});
  addThroughCatalogue("VK", "Home");
  backToMainScreen();

  auto tabs = shownTabs();
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(tabs.front(), "All");
  // The order of the service chips after "All" is not fixed, so they are compared sorted.
  EXPECT_EQ(sorted({tabs[1], tabs[2]}), (std::vector<std::string>{"Telegram", "VK"}));
  EXPECT_TRUE(main->titleDataSourse().front().isSelected);
  // The grid under "All" follows the order of saving.
  EXPECT_EQ(shownEntries(), (std::vector<std::string>{"Work", "News", "Home"}));
  const auto all = store().fetchApps();
  ASSERT_EQ(all.size(), 3u);
  // The third saved entry takes both its group and its image name from the chosen service.
  EXPECT_EQ(all[2].groupName, "VK");
  EXPECT_EQ(all[2].image, "VK");
  // Items are a fifth of the window's width.
  auto frame = main->collectionView->frameForItem({0, 0});
  ASSERT_TRUE(frame);
  // 390 / 5 = 78.
  EXPECT_DOUBLE_EQ(frame->width, 78);
  EXPECT_DOUBLE_EQ(frame->height, 110);
  EXPECT_FALSE(snapshot(*window, "main-screen-entries-all").empty());

  ASSERT_TRUE(tapTab("VK"));
  EXPECT_EQ(shownEntries(), (std::vector<std::string>{"Work", "Home"}));
  auto vk = std::dynamic_pointer_cast<TopCollectionViewCell>(main->topCollectionView->cellForItem(
      {0, static_cast<int>(std::find(tabs.begin(), tabs.end(), "VK") - tabs.begin())}));
  ASSERT_NE(vk, nullptr);
  EXPECT_EQ(vk->titleLabel->textColor(), ui::Color::white()) << "the chosen chip is drawn selected";
  EXPECT_FALSE(snapshot(*window, "main-screen-entries-vk").empty());
}

TEST_F(MainScreen, UnderAServiceTabTheFirstItemOpensThatServicesFirstEntry) {
  store().add(stored("VK", "Work"));
  store().add(stored("Telegram", "News"));
  store().add(stored("Telegram", "Chat"));
  openMainScreen();
  ASSERT_TRUE(tapTab("Telegram"));
  ASSERT_EQ(shownEntries(), (std::vector<std::string>{"News", "Chat"}));

  // Item 0 under Telegram is "News", the second entry stored, not the first entry overall.
  ASSERT_TRUE(main->collectionView->tapItem(0));
  std::shared_ptr<WebScreen> page;
  ASSERT_TRUE(spinUntil([&] { return (page = std::dynamic_pointer_cast<WebScreen>(main->presentedViewController())) != nullptr; }));
  EXPECT_EQ(page->modalPresentationStyle, ui::PresentationStyle::OverFullScreen);
  ASSERT_TRUE(page->model);
  EXPECT_EQ(page->model->title, "News");
  // fetchApps()[1] is "News" only while fetchApps returns entries in the order they were added.
  EXPECT_EQ(page->model->id, store().fetchApps()[1].id);
  EXPECT_EQ(page->model->url, "http://127.0.0.1:9/News");
  ASSERT_TRUE(spinUntil([&] { return page->isBeingShown(); }));
  ASSERT_TRUE(waitUntilStill(*window));

  // Offline, the page says so first; a person closes that, then the page.
  if (auto alert = page->presentedViewController()) {
    ASSERT_TRUE(spinUntil([&] { return tapButton(alert->view(), "OK"); }));
    ASSERT_TRUE(spinUntil([&] { return !page->presentedViewController(); }));
  }
  // Closing the page is no appearance of the main screen: the tab stays.
  ASSERT_TRUE(page->crossButton->tap());
  ASSERT_TRUE(spinUntil([&] { return !main->presentedViewController(); }));
  ASSERT_TRUE(waitUntilStill(*window));
  // "All" stays unselected and the grid still shows Telegram's two entries.
  EXPECT_FALSE(main->titleDataSourse().front().isSelected);
  EXPECT_EQ(shownEntries(), (std::vector<std::string>{"News", "Chat"}));
}

TEST_F(MainScreen, DeletingFromTheMenuKeepsOrHandsOnTheTab) {
  store().add(stored("VK", "Work"));
  store().add(stored("VK", "Home"));
  store().add(stored("Telegram", "News"));
  openMainScreen();
  ASSERT_EQ(shownTabs(), (std::vector<std::string>{"All", "VK", "Telegram"}));

  // The title is checked before deleting, so a grid that shifted unexpectedly fails here instead
  // of deleting the wrong entry.
  auto deleteItem = [&](int item, const std::string& title) {
    auto cell = entryCell(item);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->titleLabel->text(), title);
    ASSERT_TRUE(cell->contextMenu().open());
    ASSERT_TRUE(cell->contextMenu().choose("Delete"));
    ASSERT_TRUE(waitUntilStill(*window));
  };

  // The last entry of a tab: the tab before it takes over, the tab goes.
  ASSERT_TRUE(tapTab("Telegram"));
  // Telegram was the last tab, and this was its only entry: the tab goes and VK at index 1 is
  // selected.
  deleteItem(0, "News");
  EXPECT_EQ(shownTabs(), (std::vector<std::string>{"All", "VK"}));
  EXPECT_TRUE(main->titleDataSourse()[1].isSelected);
  EXPECT_EQ(shownEntries(), (std::vector<std::string>{"Work", "Home"}));
  EXPECT_EQ(store().fetchApps().size(), 2u);

  // A tab with another entry left stays chosen.
  deleteItem(0, "Work");
  EXPECT_EQ(shownTabs(), (std::vector<std::string>{"All", "VK"}));
  EXPECT_TRUE(main->titleDataSourse()[1].isSelected);
  EXPECT_EQ(shownEntries(), std::vector<std::string>{"Home"});

  // The only entry of the tab right after "All": everything is rebuilt.
  deleteItem(0, "Home");
  EXPECT_TRUE(store().fetchApps().empty());
  EXPECT_EQ(shownTabs(), std::vector<std::string>{});
  EXPECT_TRUE(main->imageView->isShownOnScreen());
  EXPECT_NE(findLabel(main->view(), "Add Your First Application"), nullptr);
  EXPECT_EQ(main->collectionView->numberOfItems(), 0);
  EXPECT_EQ(main->presentedViewController(), nullptr) << "deleting asks nothing";
}

TEST_F(MainScreen, RenameFromTheMenuRetitlesAndKeepsTheService) {
  store().add(stored("VK", "Work"));
  openMainScreen();
  auto cell = entryCell(0);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->contextMenu().open());
  ASSERT_TRUE(cell->contextMenu().choose("Rename"));
  auto sheet = waitForTitleSheet();
  ASSERT_NE(sheet, nullptr);
  // A rename opens the sheet in saveChangeApp, where the catalogue opens it in saveNewApp.
  EXPECT_EQ(sheet->state, ReNameViewController::State::saveChangeApp);
  EXPECT_EQ(sheet->modalPresentationStyle, ui::PresentationStyle::OverCurrentContext);
  EXPECT_EQ(sheet->textField->text(), "Work");
  sheet->textField->selectAll();
  sheet->textField->typeText("Office");
  ASSERT_TRUE(sheet->doneButton->tap());
  ASSERT_TRUE(spinUntil([&] { return !main->presentedViewController(); }));

  EXPECT_EQ(shownEntries(), std::vector<std::string>{"Office"});
  EXPECT_EQ(shownTabs(), (std::vector<std::string>{"All", "VK"}));
  ASSERT_EQ(store().fetchApps().size(), 1u);
  // Only the title changes; the group stays VK.
  EXPECT_EQ(store().fetchApps()[0].groupName, "VK");
}

TEST_F(MainScreen, GearOpensSettingsAndTheReturnRebuildsOnAll) {
  store().add(stored("VK", "Work"));
  store().add(stored("Telegram", "News"));
  openMainScreen();
  ASSERT_TRUE(tapTab("Telegram"));
  ASSERT_TRUE(main->settingsButton->tap());
  auto settings = waitForTop<SettingsViewController>(*window);
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(waitUntilStill(*window));
  // Something stored meanwhile shows on the way back, under "All".
  store().add(stored("VK", "Home"));
  ASSERT_TRUE(settings->backView->performTap());
  ASSERT_NE(waitForTop<MainViewController>(*window), nullptr);
  ASSERT_TRUE(waitUntilStill(*window));
  // The return reselects "All" even though Telegram was chosen before.
  EXPECT_TRUE(main->titleDataSourse().front().isSelected);
  EXPECT_EQ(shownEntries(), (std::vector<std::string>{"Work", "News", "Home"}));
  EXPECT_TRUE(nav->isNavigationBarHidden());
}

}  // namespace
