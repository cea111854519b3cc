#include "modules/settings/views/SettingsCollectionViewCell.hpp"

#include <algorithm>

#include "managers/UserDefaultsManager.hpp"
#include "platform/services/core/Bundle.hpp"
#include "platform/ui/Image.hpp"
#include "resources/Assets.hpp"

SettingsCollectionViewCell::SettingsCollectionViewCell() : SettingsCollectionViewCell(UserDefaultsManager::shared()) {}

SettingsCollectionViewCell::SettingsCollectionViewCell(UserDefaultsManager& userDefaults)
    : userDefaults(userDefaults),
      insideView(std::make_shared<ui::View>(ui::LayoutMode::Frames)),
      image(std::make_shared<ui::ImageView>()),
      title(std::make_shared<ui::Label>()),
      switchButton(std::make_shared<ui::Switch>()),
      nextImage(std::make_shared<ui::ImageView>()) {
  setup();
}

void SettingsCollectionViewCell::setup() {
  contentView->setBackgroundColor(Assets::cell().color());
  contentView->setCornerRadius(15);
  // The panel fills the content view.
  contentView->addSubview(insideView);
  insideView->setBackgroundColor(Assets::cell().color());
  insideView->setCornerRadius(15);

  insideView->addSubview(image);
  image->setContentMode(ui::ContentMode::ScaleAspectFit);

  insideView->addSubview(title);
  title->setNumberOfLines(1);
  title->setAdjustsFontSizeToFitWidth(true);
  title->setMinimumScaleFactor(0.5);

  // From the leading edge: the icon 15 in, 30 x 30, centred down the panel;
  // the title 15 after it, ending 50 before the trailing edge, centred on the
  // icon; the switch (at most 50 x 30) or the chevron (30 x 30) 15 from the trailing
  // edge, centred down the panel. Placed anew at each layout, so a reused
  // row only swaps the trailing control.
  insideView->setLayoutHandler([this](ui::Size bounds) {
    const double middle = bounds.height / 2;
    image->setFrame({15, middle - 15, 30, 30});
    const double titleHeight = title->preferredSize().height;
    title->setFrame({60, middle - titleHeight / 2, std::max(0.0, bounds.width - 60 - 50), titleHeight});
    // A switch is drawn at its own width (at most 50): its end sits 15 in.
    const double switchWidth = std::min(50.0, switchButton->preferredSize().width);
    switchButton->setFrame({bounds.width - 15 - switchWidth, middle - 15, switchWidth, 30});
    nextImage->setFrame({bounds.width - 15 - 30, middle - 15, 30, 30});
  });

  // On its own a row is as tall as its icon or its title; the list gives it
  // at least its estimated height.
  insideView->setSizeHandler([this](double) {
    const auto text = title->preferredSize();
    return ui::Size{60 + text.width + 50, std::max(30.0, text.height)};
  });

  // Bound once: a cell is configured again on every reload.
  switchButton->addValueChangedAction([this] { switchAction(); });
}

void SettingsCollectionViewCell::configure(const SettingsModel& model) {
  if (model.hasSwitch) {
    nextImage->removeFromSuperview();
    if (!switchButton->superview()) insideView->addSubview(switchButton);
    switchButton->setOnTintColor(Assets::Button().color());
    switchButton->setOn(userDefaults.hasPassword(), false);
  } else {
    switchButton->removeFromSuperview();
    if (!nextImage->superview()) insideView->addSubview(nextImage);
    // The chevron points the other way for Arabic, whatever the layout direction.
    // It is symmetric about its middle line, so a mirror is the half turn.
    nextImage->setMirroredHorizontally(services::Bundle::currentLanguageCode() == "ar");
    nextImage->setImage(Assets::loadImage("nextRight"));
  }
  image->setImage(ui::Image::named(model.image));
  title->setText(model.title);
}

void SettingsCollectionViewCell::switchAction() {
  const bool hasPassword = userDefaults.hasPassword();
  if (auto target = delegate.lock()) target->switchChanged(!hasPassword);
}
