#pragma once
// The main screen as the splash routing leaves it: pushed on a navigation
// stack in a shown window, over the process's own store and defaults, which
// each test empties first. Helpers act as a person would: tap the add button,
// pick a service, type a title, press Done, go back, tap a tab.
#include <gtest/gtest.h>

#include <chrono>
#include <typeinfo>
#include <memory>
#include <string>
#include <vector>

#include "custom_elements/BackView.hpp"
#include "managers/ConfigManager.hpp"
#include "managers/CoreDataManager.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/main/AddAppViewController.hpp"
#include "modules/main/MainViewController.hpp"
#include "modules/main/views/AddAppCollectionViewCell.hpp"
#include "modules/main/views/TopCollectionViewCell.hpp"
#include "modules/rename/ReNameViewController.hpp"
#include "platform/data/UserDefaults.hpp"
#include "platform/services/core/AppPlatform.hpp"
#include "platform/ui/NavigationController.hpp"
#include "support/display/Drivers.hpp"

namespace mainscreen {

using namespace std::chrono_literals;

class MainScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& app : store().fetchApps()) store().deleteApp(app);
    for (const char* key : {"hasPassword", "passWord", "isRateUs"}) defaults().removeObject(key);
    // As at launch: the remote-configuration client exists before ConfigManager.
    services::AppPlatform::configure();
    ConfigManager::shared().setShowAlert(false);
    root = std::make_shared<ui::ViewController>();
    nav = ui::NavigationController::create(root);
    window = testsupport::makeShownWindow(nav);
  }

  void TearDown() override {
    window.reset();
    main.reset();
    nav.reset();
    root.reset();
  }

  static CoreDataManager& store() { return CoreDataManager::shared(); }
  static data::UserDefaults& defaults() { return UserDefaultsManager::shared().userDefaults; }

  // Pushes the main screen as the splash routing does and waits until it shows.
  void openMainScreen(bool needCreatePassword = false) {
    main = std::make_shared<MainViewController>();
    main->needCreatePassword = needCreatePassword;
    nav->pushViewController(main, true);
    ASSERT_TRUE(testsupport::spinUntil([&] { return main->addButton->isShownOnScreen(); }, 5s));
    ASSERT_TRUE(testsupport::waitUntilStill(*window));
  }

  // The texts of the tab chips, in row order.
  std::vector<std::string> shownTabs() const {
    std::vector<std::string> tabs;
    if (!main->topCollectionView->isShownOnScreen()) return tabs;
    for (int i = 0; i < main->topCollectionView->numberOfItems(); ++i) {
      auto cell = std::dynamic_pointer_cast<TopCollectionViewCell>(main->topCollectionView->cellForItem({0, i}));
      tabs.push_back(cell ? cell->titleLabel->text() : "<not a tab chip>");
    }
    return tabs;
  }

  // The titles under the icons of the grid, in grid order.
  std::vector<std::string> shownEntries() const {
    std::vector<std::string> titles;
    for (int i = 0; i < main->collectionView->numberOfItems(); ++i) {
      auto cell = std::dynamic_pointer_cast<AddAppCollectionViewCell>(main->collectionView->cellForItem({0, i}));
      titles.push_back(cell ? cell->titleLabel->text() : "<not an entry cell>");
    }
    return titles;
  }

  // Taps the chip with that text; false when there is none.
  bool tapTab(const std::string& text) {
    auto tabs = shownTabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
      if (tabs[i] == text) return main->topCollectionView->tapItem(static_cast<int>(i));
    }
    return false;
  }

  std::shared_ptr<AddAppCollectionViewCell> entryCell(int item) const {
    return std::dynamic_pointer_cast<AddAppCollectionViewCell>(main->collectionView->cellForItem({0, item}));
  }

  // Add button, the service in the catalogue, a title typed over the
  // suggested one, Done. Leaves the catalogue on top, as the sheet does.
  void addThroughCatalogue(const std::string& service, const std::string& title) {
    ASSERT_TRUE(main->addButton->tap());
    auto catalogue = testsupport::waitForTop<AddAppViewController>(*window);
    ASSERT_NE(catalogue, nullptr);
    ASSERT_TRUE(testsupport::waitUntilStill(*window));
    int row = -1;
    for (std::size_t i = 0; i < catalogue->dataSourse.size(); ++i) {
      if (catalogue->dataSourse[i].title == service) row = static_cast<int>(i);
    }
    ASSERT_GE(row, 0) << service;
    ASSERT_TRUE(catalogue->collectionView()->tapItem(row));
    auto sheet = waitForTitleSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->state, ReNameViewController::State::saveNewApp);
    EXPECT_EQ(sheet->textField->text(), service);
    sheet->textField->selectAll();
    sheet->textField->typeText(title);
    ASSERT_EQ(sheet->textField->text(), title);
    ASSERT_TRUE(sheet->doneButton->tap());
    ASSERT_TRUE(testsupport::spinUntil([&] { return !main->presentedViewController(); }, 3s));
    EXPECT_EQ(window->topViewController(), catalogue) << "the catalogue stays under the sheet";
  }

  // From the catalogue back to the main screen through its back control.
  void backToMainScreen() {
    auto catalogue = std::dynamic_pointer_cast<AddAppViewController>(window->topViewController());
    ASSERT_NE(catalogue, nullptr);
    ASSERT_TRUE(catalogue->backView->performTap());
    ASSERT_NE(testsupport::waitForTop<MainViewController>(*window), nullptr)
        << "on top: " << typeid(*window->topViewController()).name();
    ASSERT_TRUE(testsupport::waitUntilStill(*window));
  }

  // The title sheet the main screen presents (it may lie under the catalogue).
  std::shared_ptr<ReNameViewController> waitForTitleSheet() {
    std::shared_ptr<ReNameViewController> sheet;
    testsupport::spinUntil(
        [&] {
          sheet = std::dynamic_pointer_cast<ReNameViewController>(main->presentedViewController());
          return sheet && sheet->isBeingShown();
        },
        3s);
    EXPECT_TRUE(testsupport::waitUntilStill(*window));
    return sheet;
  }

  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> nav;
  std::unique_ptr<ui::Window> window;
  std::shared_ptr<MainViewController> main;
};

}  // namespace mainscreen
