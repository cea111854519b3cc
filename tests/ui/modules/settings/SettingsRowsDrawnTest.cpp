// The settings rows as drawn, in English.
#include "ui/modules/settings/SettingsRowsDrawn.hpp"

namespace {
class SettingsRows : public settingsdrawn::RowsDrawn {
 protected:
  bool rightToLeft() const override { return false; }
};
}  // namespace

#include "ui/modules/settings/SettingsRowsDrawnCases.hpp"
