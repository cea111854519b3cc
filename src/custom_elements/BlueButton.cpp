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
  // A plain button draws flat and drops any shadow, so the glow is restated
  // after its own declarations.
  glowCss_ = " box-shadow: 0px 0px 15px " + fill.withAlpha(fill.alpha * 0.5).css() + ";";
  restyle();
  // Not clipped, so the shadow shows around the button.
  setClipsToBounds(false);
}

std::string BlueButton::styleDeclarations() const { return ui::Button::styleDeclarations() + glowCss_; }
