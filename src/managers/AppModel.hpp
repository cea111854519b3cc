#pragma once
#include <optional>
#include <string>

// One entry as the screens exchange it: a catalogue row (no id) or a stored
// entry (its id). A plain value, copied on assignment.
struct AppModel {
  std::optional<std::string> id;
  std::string image;
  std::string title;
  std::optional<std::string> groupName;
  std::optional<std::string> url;

  bool operator==(const AppModel&) const = default;
};
