#pragma once
#include <functional>
#include <vector>

#include "managers/AppModel.hpp"

// The catalogue's rows and its one rule, kept apart from the screen.
namespace AddAppRules {

// The 24 services, in the order the catalogue shows them; no row has an id.
const std::vector<AppModel>& catalogueRows();

// Whether picking `row` must be refused because the service allows one
// account and one is stored already. Only such a service reads the store,
// through `fetchStored`; entries are matched by service, never by title.
bool refusesPick(const AppModel& row, const std::function<std::vector<AppModel>()>& fetchStored);

}  // namespace AddAppRules
