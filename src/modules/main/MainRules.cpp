#include "modules/main/MainRules.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <utility>

namespace MainRules {

namespace {

// An entry belongs to a tab by its service, never by its editable title; an
// entry without a service belongs to no service tab.
std::vector<AppModel> entriesOf(const std::vector<AppModel>& entries, const std::string& service) {
  std::vector<AppModel> found;
  for (const auto& entry : entries) {
    if (entry.groupName && *entry.groupName == service) found.push_back(entry);
  }
  return found;
}

}  // namespace

void rebuild(Lists& lists, std::vector<AppModel> fetched, const std::string& allText) {
  lists.titleDataSourse.clear();
  lists.appDatasourse = std::move(fetched);
  lists.filterAppDatasourse = lists.appDatasourse;
  lists.titleDataSourse.push_back(Model{allText, true});
  // Any order of the service tabs will do; first appearance keeps it steady
  // from one rebuild to the next.
  std::unordered_set<std::string> seen;
  for (const auto& entry : lists.appDatasourse) {
    const std::string name = entry.groupName.value_or(std::string());
    if (seen.insert(name).second) lists.titleDataSourse.push_back(Model{name, false});
  }
}

bool selectTab(Lists& lists, std::size_t index, const std::string& allText) {
  if (index >= lists.titleDataSourse.size()) return false;
  for (auto& tab : lists.titleDataSourse) tab.isSelected = false;
  auto& chosen = lists.titleDataSourse[index];
  chosen.isSelected = true;
  if (chosen.text == allText) lists.filterAppDatasourse = lists.appDatasourse;
  else lists.filterAppDatasourse = entriesOf(lists.appDatasourse, chosen.text);
  return true;
}

std::optional<AppModel> entryAt(const Lists& lists, std::size_t item) {
  if (item >= lists.filterAppDatasourse.size()) return std::nullopt;
  return lists.filterAppDatasourse[item];
}

AfterDelete afterDelete(Lists& lists, std::vector<AppModel> fetched, const std::string& allText) {
  lists.appDatasourse = std::move(fetched);
  lists.filterAppDatasourse = lists.appDatasourse;
  auto& tabs = lists.titleDataSourse;
  if (tabs.empty()) return AfterDelete::nothing;
  if (tabs.front().isSelected) return AfterDelete::rebuild;

  auto selected = std::find_if(tabs.begin(), tabs.end(), [](const Model& tab) { return tab.isSelected; });
  if (selected == tabs.end()) return AfterDelete::rebuild;
  const std::string service = selected->text;

  auto remaining = entriesOf(lists.appDatasourse, service);
  if (!remaining.empty()) {
    lists.filterAppDatasourse = std::move(remaining);
    return AfterDelete::updateUI;
  }

  // The service's last entry went: the tab just before it takes over.
  auto first = std::find_if(tabs.begin(), tabs.end(), [&](const Model& tab) { return tab.text == service; });
  // A service tab that reads like "All" and sits first has nothing before it.
  if (first == tabs.begin()) return AfterDelete::rebuild;
  const std::string previous = std::prev(first)->text;
  for (auto& tab : tabs) tab.isSelected = false;
  std::prev(first)->isSelected = true;
  if (previous == allText) return AfterDelete::rebuild;
  std::erase_if(tabs, [&](const Model& tab) { return tab.text == service; });
  lists.filterAppDatasourse = entriesOf(lists.appDatasourse, previous);
  return AfterDelete::updateUI;
}

bool shouldAskForRating(bool isRateUs, std::size_t entryCount) {
  // Bits 1, 3, 6 and 9.
  constexpr std::uint32_t kCounts = 0x24A;
  if (isRateUs || entryCount > 9) return false;
  return ((kCounts >> entryCount) & 1u) != 0;
}

std::optional<PinState> pinSheetAtLoad(bool enterPasssword, bool hasPassword, bool needCreatePassword) {
  if (!enterPasssword && hasPassword) return PinState::hasPassword;
  // The sheet asks for the PIN whenever one is set, even after onboarding.
  if (needCreatePassword) return hasPassword ? PinState::hasPassword : PinState::enterNewPasswor;
  return std::nullopt;
}

}  // namespace MainRules
