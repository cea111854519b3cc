// The settings rows as drawn, in Arabic, right to left.
#include <cstdlib>

#include "ui/modules/settings/SettingsRowsDrawn.hpp"

namespace {
// The texts are read once per run, so the language is set before any test.
const bool kArabic = [] {
  setenv("LANG", "ar_EG.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  return true;
}();

class SettingsRows : public settingsdrawn::RowsDrawn {
 protected:
  bool rightToLeft() const override { return kArabic; }
};
}  // namespace

#include "ui/modules/settings/SettingsRowsDrawnCases.hpp"
