/*
 * Builds the back control: setup picks the chevron from the language, pins the image to the view's
 * top leading corner at full height and 18 wide, then centres the label on it 10 points past its
 * trailing edge.
 */
#include "custom_elements/BackView.hpp"

#include "platform/services/core/Bundle.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"

BackView::BackView() : backImage(std::make_shared<ui::ImageView>()), backLabel(std::make_shared<ui::Label>()) {}

void BackView::setup() {
  // Only Arabic turns the chevron; other right-to-left languages keep it.
  const auto language = services::Bundle::currentLanguageCode();
  const char* symbol = language == "ar" ? "chevron.right" : "chevron.left";
  backImage->setImage(ui::Image::systemNamed(symbol));
  backImage->setTintColor(ui::Color::label());
  addSubview(backImage);
  backImage->makeConstraints([](ui::ConstraintMaker& make) {
    make.top().equalToSuperview();
    make.leading().equalToSuperview();
    make.height().equalToSuperview();
    make.width().equalTo(18);
  });

  backLabel->setFont(ui::Font::system(17, ui::FontWeight::Medium));
  addSubview(backLabel);
  backLabel->makeConstraints([this](ui::ConstraintMaker& make) {
    make.centerY().equalTo(ui::centerYOf(backImage));
    // The label gets no trailing or width constraint, so its text sets how far it reaches.
    make.leading().equalTo(ui::trailingOf(backImage)).offset(10);
  });
}
