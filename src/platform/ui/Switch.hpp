#pragma once
#include <functional>
#include <vector>

#include "platform/ui/View.hpp"

namespace Gtk {
class Switch;
}

namespace ui {

// An on/off switch. Actions run when the user flips it, not when code sets it.
class Switch : public View {
 public:
  Switch();
  ~Switch() override;

  bool isOn() const;
  void setOn(bool on, bool animated = false);
  void setOnTintColor(Color color);
  void addValueChangedAction(std::function<void()> action);

  // Test driver: a tap on the switch; false when it does not take input.
  bool toggle();
  bool performTap() override { return toggle(); }

 private:
  Gtk::Switch& control() const;

  std::vector<std::function<void()>> actions_;
  std::optional<Color> onTint_;
  std::string tintClass_;
  bool settingInCode_ = false;
  unsigned long handler_ = 0;
};

}  // namespace ui
