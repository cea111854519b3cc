#pragma once
#include <string>

// One tab of the main screen's tab row: a service name (or "All") and
// whether it is the chosen tab. Tabs are told apart by their text.
struct Model {
  std::string text;
  bool isSelected = false;
};
