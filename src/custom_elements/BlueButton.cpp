#include "custom_elements/BlueButton.hpp"

#include "resources/Assets.hpp"

BlueButton::BlueButton() { setup(); }

void BlueButton::setup() {
  const ui::Color fill = Assets::Button().color();
  setCornerRadius(12);
  setBackgroundColor(fill);
  setTitleColor(ui::Color::white());
  setFont(ui::Font::system(20, ui::FontWeight::Bold));
  setShadow(fill, 0.5, 15, 0, 0);
  // Not clipped, so the shadow shows around the button.
  setClipsToBounds(false);
}
