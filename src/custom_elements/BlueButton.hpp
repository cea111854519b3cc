#pragma once
#include "platform/ui/Button.hpp"

// The standard filled action button: "Button" blue, white bold title, a soft
// glow of its own colour around it.
class BlueButton : public ui::Button {
 public:
  BlueButton();

 protected:
  std::string styleDeclarations() const override;

 private:
  void setup();
  std::string glowCss_;
};
