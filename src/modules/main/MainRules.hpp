#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "managers/AppModel.hpp"
#include "modules/main/views/Model.hpp"
#include "modules/pin/PinRules.hpp"

// The main screen's rules, kept apart from its views: the tab row, the grid's
// entries, what stays selected after a delete, when to ask for a rating and
// which PIN sheet to show at load. They act on three lists and a few flags.
namespace MainRules {

// What the grid and the tab row show.
struct Lists {
  // Every stored entry, in the store's fetch order.
  std::vector<AppModel> appDatasourse;
  // The entries of the selected tab: exactly what the grid shows.
  std::vector<AppModel> filterAppDatasourse;
  // The tabs, "All" first.
  std::vector<Model> titleDataSourse;
};

// Rebuilds from a fresh fetch: "All" (selected) and then one tab per
// service, in the order the services first appear. An entry without a
// service gives a tab with empty text.
void rebuild(Lists& lists, std::vector<AppModel> fetched, const std::string& allText);

// Selects tab `index` and filters the grid by it. False (nothing changed)
// when there is no such tab.
bool selectTab(Lists& lists, std::size_t index, const std::string& allText);

// The entry grid item `item` shows, if any.
std::optional<AppModel> entryAt(const Lists& lists, std::size_t item);

// What the screen does after a delete, once the lists have been re-read.
enum class AfterDelete {
  nothing,   // there were no tabs
  rebuild,   // back to "All" with freshly built tabs
  updateUI,  // the selected (or newly selected) tab's entries are in place
};
AfterDelete afterDelete(Lists& lists, std::vector<AppModel> fetched, const std::string& allText);

// The rating question follows a save that leaves 1, 3, 6 or 9 entries, until
// the user has said yes once.
bool shouldAskForRating(bool isRateUs, std::size_t entryCount);

// The PIN sheet shown when the screen loads, if any: the unlock sheet when a
// PIN is set, else the set-a-new-PIN sheet when onboarding asked for one.
// Never more than one sheet.
std::optional<PinState> pinSheetAtLoad(bool enterPasssword, bool hasPassword, bool needCreatePassword);

}  // namespace MainRules
