/*
 * Checks MainRules, which drives the main screen from three lists: the tabs, every stored entry,
 * and the grid filtered by the selected tab. rebuild fills all three from the store, selectTab
 * refilters the grid without refetching, and entryAt reads the grid. afterDelete takes the store
 * as it is after a delete and returns whether the screen must rebuild, update in place or do
 * nothing. expectConsistent states the invariant that every in-place update must keep. The rating
 * and PIN-sheet rules are pure functions checked against tables.
 */
#include "modules/main/MainRules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using MainRules::AfterDelete;
using MainRules::Lists;

const std::string kAll = "All";

// The service name also serves as the image and, by default, as the title, so a test can change
// the title alone to show that tabs follow the service.
AppModel entry(const std::string& id, const std::string& service, const std::string& title = {}) {
  return AppModel{id, service, title.empty() ? service : title, service, "https://" + id + ".example"};
}

AppModel withoutService(const std::string& id) {
  return AppModel{id, "", "Untitled", std::nullopt, std::nullopt};
}

// Returns only the tab labels, so the checks cover order and text while selection is checked
// separately.
std::vector<std::string> texts(const std::vector<Model>& tabs) {
  std::vector<std::string> out;
  for (const auto& tab : tabs) out.push_back(tab.text);
  return out;
}

std::vector<std::string> ids(const std::vector<AppModel>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.id.value_or("-"));
  return out;
}

// Gives the selected label when exactly one tab is selected, otherwise a marker such as "<2
// selected>", so a broken selection never passes as a valid label.
std::string selectedText(const Lists& lists) {
  std::string selected;
  int count = 0;
  for (const auto& tab : lists.titleDataSourse) {
    if (tab.isSelected) {
      selected = tab.text;
      ++count;
    }
  }
  return count == 1 ? selected : "<" + std::to_string(count) + " selected>";
}

// The invariant once tabs are built: "All" first, exactly one selected, and
// the grid is the selected service's entries in store order.
void expectConsistent(const Lists& lists) {
  ASSERT_FALSE(lists.titleDataSourse.empty());
  EXPECT_EQ(lists.titleDataSourse.front().text, kAll);
  const std::string selected = selectedText(lists);
  std::vector<AppModel> expected;
  for (const auto& e : lists.appDatasourse) {
    if (selected == kAll || (e.groupName && *e.groupName == selected)) expected.push_back(e);
  }
  EXPECT_EQ(ids(lists.filterAppDatasourse), ids(expected)) << "selected: " << selected;
}

TEST(MainRebuild, TabsAreAllThenOnePerServiceInFirstAppearance) {
  struct Case {
    const char* name;
    std::vector<AppModel> stored;
    std::vector<std::string> tabs;
  } cases[] = {
      {"empty store", {}, {"All"}},
      {"one VK entry", {entry("1", "VK")}, {"All", "VK"}},
      {"three entries of two services",
       {entry("1", "VK"), entry("2", "Telegram"), entry("3", "VK")},
       {"All", "VK", "Telegram"}},
      {"tab by service, not by a changed title",
       {entry("1", "VK", "Work"), entry("2", "VK", "Home")},
       {"All", "VK"}},
      {"an entry without a service gives an empty tab",
       {entry("1", "VK"), withoutService("2")},
       {"All", "VK", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lists lists;
    // Leftovers of an earlier rebuild are replaced, not added to.
    lists.titleDataSourse = {{"All", false}, {"Old", true}};
    MainRules::rebuild(lists, c.stored, kAll);
    EXPECT_EQ(texts(lists.titleDataSourse), c.tabs);
    EXPECT_EQ(selectedText(lists), kAll);
    EXPECT_EQ(ids(lists.appDatasourse), ids(c.stored));
    EXPECT_EQ(ids(lists.filterAppDatasourse), ids(c.stored));
  }
}

TEST(MainRebuild, ASelectedServiceTabGoesBackToAll) {
  Lists lists;
  MainRules::rebuild(lists, {entry("1", "VK"), entry("2", "Telegram")}, kAll);
  // Tab 2 is Telegram here, since tabs follow first appearance after "All".
  ASSERT_TRUE(MainRules::selectTab(lists, 2, kAll));
  MainRules::rebuild(lists, {entry("1", "VK"), entry("2", "Telegram"), entry("3", "Telegram")}, kAll);
  // A rebuild always reselects "All", even when the selected service still exists after it.
  EXPECT_EQ(selectedText(lists), kAll);
  EXPECT_EQ(lists.filterAppDatasourse.size(), 3u);
}

TEST(MainSelectTab, FiltersByServiceInStoreOrder) {
  const std::vector<AppModel> stored = {entry("1", "VK"), entry("2", "Telegram"), entry("3", "VK", "Work"),
                                        withoutService("4")};
  struct Case {
    std::size_t tab;
    std::string selected;
    std::vector<std::string> grid;
  } cases[] = {
      {1, "VK", {"1", "3"}},
      {2, "Telegram", {"2"}},
      {0, "All", {"1", "2", "3", "4"}},
      // The empty tab matches no service, so its grid is empty.
      {3, "", {}},
  };
  Lists lists;
  MainRules::rebuild(lists, stored, kAll);
  // The entry without a service adds the empty tab at index 3.
  ASSERT_EQ(texts(lists.titleDataSourse), (std::vector<std::string>{"All", "VK", "Telegram", ""}));
  // One after another on the same lists: each selection replaces the last.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    ASSERT_TRUE(MainRules::selectTab(lists, c.tab, kAll));
    EXPECT_EQ(selectedText(lists), c.selected);
    EXPECT_EQ(ids(lists.filterAppDatasourse), c.grid);
    // Selecting only refilters; the full list keeps all four entries.
    EXPECT_EQ(lists.appDatasourse.size(), stored.size()) << "selecting never refetches";
  }
}

TEST(MainSelectTab, NoSuchTabChangesNothing) {
  Lists lists;
  MainRules::rebuild(lists, {entry("1", "VK")}, kAll);
  ASSERT_TRUE(MainRules::selectTab(lists, 1, kAll));
  // Index 2 is past the two tabs, so selectTab returns false and leaves the selection and the grid
  // as they were.
  EXPECT_FALSE(MainRules::selectTab(lists, 2, kAll));
  EXPECT_EQ(selectedText(lists), "VK");
  EXPECT_EQ(ids(lists.filterAppDatasourse), std::vector<std::string>{"1"});
}

TEST(MainOpenEntry, GridItemIsTheSelectedTabsEntry) {
  Lists lists;
  MainRules::rebuild(lists, {entry("1", "VK"), entry("2", "Telegram"), entry("3", "Telegram")}, kAll);
  EXPECT_EQ(MainRules::entryAt(lists, 0)->id, "1");
  ASSERT_TRUE(MainRules::selectTab(lists, 2, kAll));
  // Under Telegram the first item is Telegram's first entry, not the first of "All".
  EXPECT_EQ(MainRules::entryAt(lists, 0)->id, "2");
  EXPECT_EQ(MainRules::entryAt(lists, 1)->id, "3");
  // entryAt returns nothing past the end of the filtered grid.
  EXPECT_FALSE(MainRules::entryAt(lists, 2).has_value());
}

// The store before the delete, the tab selected, the entry deleted; then
// what the screen must do and what it shows.
TEST(MainAfterDelete, ReselectionTable) {
  const AppModel a1 = entry("a1", "A"), a2 = entry("a2", "A"), b1 = entry("b1", "B"), b2 = entry("b2", "B");
  struct Case {
    const char* name;
    std::vector<AppModel> stored;
    std::size_t selectedTab;
    std::string deleted;
    AfterDelete action;
    // Expected when the action is updateUI (a rebuild starts over anyway).
    std::vector<std::string> tabs;
    std::string selected;
    std::vector<std::string> grid;
  } cases[] = {
      {"under All", {a1, b1}, 0, "a1", AfterDelete::rebuild, {}, "", {}},
      {"service keeps another entry", {a1, a2, b1}, 1, "a1", AfterDelete::updateUI, {"All", "A", "B"}, "A", {"a2"}},
      {"only entry of the tab right after All", {a1, b1}, 1, "a1", AfterDelete::rebuild, {}, "", {}},
      {"All, A, B: B's only entry goes, A takes over", {a1, a2, b1}, 2, "b1", AfterDelete::updateUI, {"All", "A"},
       "A", {"a1", "a2"}},
      {"All, A, B: B keeps one", {a1, b1, b2}, 2, "b2", AfterDelete::updateUI, {"All", "A", "B"}, "B", {"b1"}},
      {"last entry of all under its tab", {a1}, 1, "a1", AfterDelete::rebuild, {}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lists lists;
    MainRules::rebuild(lists, c.stored, kAll);
    ASSERT_TRUE(MainRules::selectTab(lists, c.selectedTab, kAll));
    std::vector<AppModel> remaining;
    for (const auto& e : c.stored) {
      if (e.id != c.deleted) remaining.push_back(e);
    }
    const auto action = MainRules::afterDelete(lists, remaining, kAll);
    EXPECT_EQ(action, c.action);
    // Whatever the action, afterDelete has already replaced the full list with the remaining
    // entries.
    EXPECT_EQ(ids(lists.appDatasourse), ids(remaining));
    if (action == AfterDelete::rebuild) {
      // A rebuild answer is checked by carrying it out: everything must go back to "All" with the
      // full remaining list.
      MainRules::rebuild(lists, remaining, kAll);
      EXPECT_EQ(selectedText(lists), kAll);
      EXPECT_EQ(ids(lists.filterAppDatasourse), ids(remaining));
      continue;
    }
    EXPECT_EQ(texts(lists.titleDataSourse), c.tabs);
    EXPECT_EQ(selectedText(lists), c.selected);
    EXPECT_EQ(ids(lists.filterAppDatasourse), c.grid);
    expectConsistent(lists);
  }
}

TEST(MainAfterDelete, NoTabsYetDoesNothingButReread) {
  Lists lists;
  // With no tabs yet there is no selection to repair, so the rule only rereads the store into both
  // lists.
  EXPECT_EQ(MainRules::afterDelete(lists, {entry("1", "VK")}, kAll), AfterDelete::nothing);
  EXPECT_EQ(ids(lists.appDatasourse), std::vector<std::string>{"1"});
  EXPECT_EQ(ids(lists.filterAppDatasourse), std::vector<std::string>{"1"});
  EXPECT_TRUE(lists.titleDataSourse.empty());
}

// A service named like the "All" tab can sit first in no way but after it;
// should it ever be the selected first tab, the rule starts over instead of
// looking before the first tab.
TEST(MainAfterDelete, ServiceNamedAllNeverLooksBeforeTheFirstTab) {
  Lists lists;
  lists.appDatasourse = {entry("1", "All")};
  // The second tab is selected, and its label equals the "All" text.
  lists.titleDataSourse = {{"All", false}, {"All", true}};
  // The selected tab loses its only entry and the tab before it is the first one, so the rule
  // answers rebuild and never reads before index 0.
  EXPECT_EQ(MainRules::afterDelete(lists, {}, kAll), AfterDelete::rebuild);
}

TEST(MainRating, AskedAtOneThreeSixAndNineUntilYes) {
  // Counts 0 to 12 are checked: only 1, 3, 6 and 9 ask, and only while the first argument is
  // false.
  for (std::size_t count = 0; count <= 12; ++count) {
    SCOPED_TRACE(count);
    const bool qualifying = count == 1 || count == 3 || count == 6 || count == 9;
    EXPECT_EQ(MainRules::shouldAskForRating(false, count), qualifying);
    EXPECT_FALSE(MainRules::shouldAskForRating(true, count));
  }
  EXPECT_FALSE(MainRules::shouldAskForRating(false, 33));
  // A count of 1 with a high bit also set must not be read as 1.
  EXPECT_FALSE(MainRules::shouldAskForRating(false, 1u << 20 | 1u));
}

TEST(MainPin, OneSheetAtLoadByFlags) {
  struct Case {
    bool enterPasssword, hasPassword, needCreatePassword;
    std::optional<PinState> sheet;
  } cases[] = {
      {false, false, false, std::nullopt},
      {false, true, false, PinState::hasPassword},
      {false, false, true, PinState::enterNewPasswor},
      // A set PIN is asked for, also after onboarding; one sheet, not two.
      {false, true, true, PinState::hasPassword},
      {true, true, false, std::nullopt},
      {true, false, true, PinState::enterNewPasswor},
      {true, true, true, PinState::hasPassword},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.enterPasssword << c.hasPassword << c.needCreatePassword);
    EXPECT_EQ(MainRules::pinSheetAtLoad(c.enterPasssword, c.hasPassword, c.needCreatePassword), c.sheet);
  }
}

}  // namespace
