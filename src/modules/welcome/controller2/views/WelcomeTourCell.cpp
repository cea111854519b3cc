#include "modules/welcome/controller2/views/WelcomeTourCell.hpp"

#include "custom_elements/AppFont.hpp"
#include "modules/welcome/controller2/WelcomeTourRules.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Screen.hpp"

namespace {

WelcomeTourRules::Metrics currentMetrics() {
  const auto bounds = ui::Screen::mainBounds();
  const bool phone = WelcomeTourRules::isPhoneIdiom(bounds.width, bounds.height);
  return WelcomeTourRules::metrics(WelcomeTourRules::isCompactPhone(bounds.width, bounds.height, phone));
}

ui::TextAlignment currentAlignment() {
  return WelcomeTourRules::textAlignment(ui::Application::isRightToLeft()) == WelcomeTourRules::Alignment::Right
             ? ui::TextAlignment::Right
             : ui::TextAlignment::Left;
}

// The display face when it is installed; the system font of that weight otherwise.
ui::Font displayFont(ui::FontWeight weight, double size) {
  return appFont(weight, size).value_or(ui::Font::system(size, weight));
}

}  // namespace

WelcomeTourCell::WelcomeTourCell()
    : titleLabel(makeTitleLabel()),
      infoLabel(makeInfoLabel()),
      imageView(std::make_shared<ui::ImageView>()),
      contentView(std::make_shared<ui::View>()) {
  imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
  // The picture may reach past its frame.
  imageView->setClipsToBounds(false);
  addSubview(contentView);
  contentView->makeConstraints([](ui::ConstraintMaker& make) { make.edgesEqualToSuperview(); });

  const auto metrics = currentMetrics();
  contentView->addSubview(imageView);
  imageView->makeConstraints([this](ui::ConstraintMaker& make) {
    make.leading().equalToSuperview();
    make.trailing().equalToSuperview();
    make.top().equalToSuperview().offset(50);
    make.height().equalTo(ui::heightOf(contentView)).multipliedBy(0.5);
  });
  contentView->addSubview(titleLabel);
  titleLabel->makeConstraints([this, metrics](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::bottomOf(imageView)).offset(-metrics.titleOverlap);
    make.centerX().equalToSuperview();
    make.leading().equalToSuperview().offset(40);
    make.trailing().equalToSuperview().offset(-40);
  });
  contentView->addSubview(infoLabel);
  infoLabel->makeConstraints([this](ui::ConstraintMaker& make) {
    make.leading().equalToSuperview().offset(40);
    make.trailing().equalToSuperview().offset(-40);
    make.top().equalTo(ui::bottomOf(titleLabel)).offset(25);
  });
}

std::shared_ptr<ui::Label> WelcomeTourCell::makeTitleLabel() {
  auto label = std::make_shared<ui::Label>();
  label->setFont(displayFont(ui::FontWeight::Bold, currentMetrics().titleFontSize));
  label->setTextColor(ui::Color::black());
  label->setNumberOfLines(0);
  // Pages are as wide as the window, the texts 40 points in from each side.
  label->setPreferredMaxLayoutWidth(ui::Screen::mainBounds().width - 80);
  label->setTextAlignment(currentAlignment());
  return label;
}

std::shared_ptr<ui::Label> WelcomeTourCell::makeInfoLabel() {
  auto label = std::make_shared<ui::Label>();
  label->setFont(displayFont(ui::FontWeight::Light, currentMetrics().infoFontSize));
  label->setTextColor(ui::Color::black());
  label->setNumberOfLines(0);
  // Pages are as wide as the window, the texts 40 points in from each side.
  label->setPreferredMaxLayoutWidth(ui::Screen::mainBounds().width - 80);
  label->setTextAlignment(currentAlignment());
  return label;
}
