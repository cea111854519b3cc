#include "modules/welcome/controller2/views/WelcomeTourCell.hpp"

#include <algorithm>

#include "custom_elements/AppFont.hpp"
#include "modules/welcome/controller2/WelcomeTourRules.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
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
    : View(ui::LayoutMode::Frames),
      titleLabel(makeTitleLabel()),
      infoLabel(makeInfoLabel()),
      imageView(std::make_shared<ui::ImageView>()),
      contentView(std::make_shared<ui::View>(ui::LayoutMode::Frames)) {
  imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
  // The picture may reach past its frame.
  imageView->setClipsToBounds(false);
  // The content view fills the page.
  addSubview(contentView);
  contentView->addSubview(imageView);
  contentView->addSubview(titleLabel);
  contentView->addSubview(infoLabel);

  // Placed by frames at every layout, from the page's size: the picture 50
  // down and half the page tall; the title over its lower edge, the text 25
  // below the title, both 40 in from each side. The small-phone sizes are
  // those of the window now, so a resized window gets the layout of its size.
  applied_ = currentMetrics();
  contentView->setLayoutHandler([this](ui::Size bounds) {
    applyMetrics(currentMetrics());
    const double overlap = applied_.titleOverlap;
    const double pictureHeight = bounds.height / 2;
    imageView->setFrame({0, 50, bounds.width, pictureHeight});
    const double textWidth = std::max(0.0, bounds.width - 80);
    const double titleTop = 50 + pictureHeight - overlap;
    const double titleHeight = titleLabel->preferredSize(textWidth).height;
    titleLabel->setFrame({40, titleTop, textWidth, titleHeight});
    const double infoHeight = infoLabel->preferredSize(textWidth).height;
    infoLabel->setFrame({40, titleTop + titleHeight + 25, textWidth, infoHeight});
  });
}

void WelcomeTourCell::applyMetrics(const WelcomeTourRules::Metrics& metrics) {
  if (metrics == applied_) return;
  applied_ = metrics;
  titleLabel->setFont(displayFont(ui::FontWeight::Bold, metrics.titleFontSize));
  infoLabel->setFont(displayFont(ui::FontWeight::Light, metrics.infoFontSize));
}

std::shared_ptr<ui::Label> WelcomeTourCell::makeTitleLabel() {
  auto label = std::make_shared<ui::Label>();
  label->setFont(displayFont(ui::FontWeight::Bold, currentMetrics().titleFontSize));
  label->setTextColor(ui::Color::black());
  label->setNumberOfLines(0);
  label->setTextAlignment(currentAlignment());
  return label;
}

std::shared_ptr<ui::Label> WelcomeTourCell::makeInfoLabel() {
  auto label = std::make_shared<ui::Label>();
  label->setFont(displayFont(ui::FontWeight::Light, currentMetrics().infoFontSize));
  label->setTextColor(ui::Color::black());
  label->setNumberOfLines(0);
  label->setTextAlignment(currentAlignment());
  return label;
}
