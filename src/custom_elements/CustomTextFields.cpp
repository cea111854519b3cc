/*
 * Styles one PIN box and turns each backspace into a delegate call with the box's tag.
 */
#include "custom_elements/CustomTextFields.hpp"

CustomTextFields::CustomTextFields() {
  setTextAlignment(ui::TextAlignment::Center);
  setFont(ui::Font::system(32));
  setTextColor(ui::Color::label());
  setTintColor(ui::Color::label());
  setBackgroundColor(ui::Color::clear());
  setAutocorrectionEnabled(false);
  returnKeyType = ui::ReturnKeyType::Go;
}

void CustomTextFields::deleteBackward() {
  // The delegate is held weakly; once it is gone, backspace does nothing.
  if (auto target = mydelegate.lock()) target->didDeleteBackward(tag);
}
