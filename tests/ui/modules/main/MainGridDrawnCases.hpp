// Included after the fixture `MainGrid` is declared.
#pragma once

// The cases, for the fixture `MainGrid` that the including file declares
// (a GridDrawn in its language).
namespace {

using namespace std::chrono_literals;
using griddrawn::boxIn;

// Runs once per language through the including fixture. It takes the main screen through launch,
// settings, the catalogue, the title sheet and a tab, and checks after each return that the whole
// screen is drawn, with a label naming the stage.
TEST_F(MainGrid, LaunchWithStoredEntriesThenSettingsTheCatalogueAndATab) {
  for (const auto& entry : griddrawn::storedEntries()) store().add(entry);
  openMainScreen();
  expectMainScreenDrawnWhole("at launch");
  // The snapshot name follows rightToLeft(), so the Arabic and English runs write separate images;
  // the test only requires a non-empty path back.
  EXPECT_FALSE(testsupport::snapshot(*window, rightToLeft() ? "main-grid-rtl" : "main-grid").empty());

  ASSERT_TRUE(main->settingsButton->tap());
  auto settings = testsupport::waitForTop<SettingsViewController>(*window);
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(testsupport::waitUntilStill(*window));
  ASSERT_TRUE(settings->backView->performTap());
  ASSERT_NE(testsupport::waitForTop<MainViewController>(*window), nullptr);
  ASSERT_TRUE(testsupport::waitUntilStill(*window));
  expectMainScreenDrawnWhole("back from settings");

  ASSERT_TRUE(main->addButton->tap());
  auto catalogue = testsupport::waitForTop<AddAppViewController>(*window);
  ASSERT_NE(catalogue, nullptr);
  ASSERT_TRUE(testsupport::waitUntilStill(*window));
  {
    SCOPED_TRACE("catalogue");
    expectIconCellsDrawnWhole(*catalogue->collectionView(), *catalogue->view(), 24);
  }
  backToMainScreen();
  expectMainScreenDrawnWhole("back from the catalogue");

  // An entry added while the grid lies under the catalogue and the sheet.
  addThroughCatalogue("Skype", "Family calls abroad");
  backToMainScreen();
  // Back from the catalogue, the grid lists every stored entry plus the one just added.
  EXPECT_EQ(main->collectionView->numberOfItems(), static_cast<int>(griddrawn::storedEntries().size()) + 1);
  expectMainScreenDrawnWhole("after adding through the catalogue");

  ASSERT_TRUE(tapTab("Gmail"));
  ASSERT_TRUE(testsupport::waitUntilStill(*window));
  // The count of 2 holds only while exactly two of griddrawn::storedEntries() fall under Gmail.
  EXPECT_EQ(main->collectionView->numberOfItems(), 2);
  expectMainScreenDrawnWhole("under a tab");
  // The first chip is found by its own text rather than a literal, so this works whatever that
  // chip reads in the current language.
  ASSERT_TRUE(tapTab(main->titleDataSourse().front().text));
  ASSERT_TRUE(testsupport::waitUntilStill(*window));
  expectMainScreenDrawnWhole("back on the first tab");
}

// Each size starts from an empty store, a new navigation stack and a new window of that size, so
// the layout checked is the one built for that size.
TEST_F(MainGrid, PartsPlacedOnATallAndAShortWindowEmptyFullAndUnderATab) {
  for (const ui::Size size : {ui::Size{390, 844}, ui::Size{375, 667}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height)));
    // The old window and screen are released before the new stack and window replace them.
    for (const auto& app : store().fetchApps()) store().deleteApp(app);
    window.reset();
    main.reset();
    nav = ui::NavigationController::create(std::make_shared<ui::ViewController>());
    window = testsupport::makeShownWindow(nav, size);
    openMainScreen();
    {
      SCOPED_TRACE("empty");
      expectPartsPlaced(size);
    }
    for (const auto& entry : griddrawn::storedEntries()) store().add(entry);
    // Entries put straight into the store while the screen is shown are picked up only by calling
    // updateData and waiting for the window to settle.
    main->updateData();
    ASSERT_TRUE(testsupport::waitUntilStill(*window));
    {
      SCOPED_TRACE("with entries");
      expectPartsPlaced(size);
    }
    ASSERT_TRUE(tapTab("Gmail"));
    ASSERT_TRUE(testsupport::waitUntilStill(*window));
    // With no braces, this trace lasts to the end of the loop body, so it also labels the chip
    // check below.
    SCOPED_TRACE("under a tab");
    expectPartsPlaced(size);
    expectChipsDrawnWhole();
  }
}

}  // namespace
