#include "modules/settings/views/SettingsCollectionViewCell.hpp"

#include "managers/UserDefaultsManager.hpp"
#include "platform/services/core/Bundle.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "resources/Assets.hpp"

namespace {
const char* const kHasPassword = "hasPassword";
}  // namespace

SettingsCollectionViewCell::SettingsCollectionViewCell() : SettingsCollectionViewCell(UserDefaultsManager::shared()) {}

SettingsCollectionViewCell::SettingsCollectionViewCell(UserDefaultsManager& userDefaults)
    : userDefaults(userDefaults),
      insideView(std::make_shared<ui::View>()),
      image(std::make_shared<ui::ImageView>()),
      title(std::make_shared<ui::Label>()),
      switchButton(std::make_shared<ui::Switch>()),
      nextImage(std::make_shared<ui::ImageView>()) {
  setup();
}

void SettingsCollectionViewCell::setup() {
  contentView->setBackgroundColor(Assets::cell().color());
  contentView->setCornerRadius(15);
  contentView->addSubview(insideView);
  insideView->setBackgroundColor(Assets::cell().color());
  insideView->setCornerRadius(15);
  insideView->makeConstraints([](ui::ConstraintMaker& make) { make.edgesEqualToSuperview(); });

  insideView->addSubview(image);
  image->setContentMode(ui::ContentMode::ScaleAspectFit);
  image->makeConstraints([](ui::ConstraintMaker& make) {
    make.leading().equalToSuperview().offset(15);
    make.centerY().equalToSuperview();
    make.size(30, 30);
  });

  insideView->addSubview(title);
  title->setNumberOfLines(1);
  title->setAdjustsFontSizeToFitWidth(true);
  title->setMinimumScaleFactor(0.5);
  title->makeConstraints([this](ui::ConstraintMaker& make) {
    make.leading().equalTo(ui::trailingOf(image)).offset(15);
    make.trailing().equalToSuperview().offset(-50);
    make.centerY().equalTo(ui::centerYOf(image));
  });

  // Bound once: a cell is configured again on every reload.
  switchButton->addValueChangedAction([this] { switchAction(); });
}

void SettingsCollectionViewCell::configure(const SettingsModel& model) {
  if (model.hasSwitch) {
    nextImage->removeFromSuperview();
    if (!switchButton->superview()) insideView->addSubview(switchButton);
    switchButton->setOnTintColor(Assets::Button().color());
    switchButton->setOn(userDefaults.userDefaults.boolForKey(kHasPassword), false);
    switchButton->remakeConstraints([](ui::ConstraintMaker& make) {
      make.trailing().equalToSuperview().offset(-15);
      make.centerY().equalToSuperview();
      make.size(50, 30);
    });
  } else {
    switchButton->removeFromSuperview();
    if (!nextImage->superview()) insideView->addSubview(nextImage);
    // The chevron points the other way for Arabic, whatever the layout direction.
    // It is symmetric about its middle line, so a mirror is the half turn.
    nextImage->setMirroredHorizontally(services::Bundle::currentLanguageCode() == "ar");
    nextImage->setImage(Assets::loadImage("nextRight"));
    nextImage->remakeConstraints([](ui::ConstraintMaker& make) {
      make.trailing().equalToSuperview().offset(-15);
      make.centerY().equalToSuperview();
      make.size(30, 30);
    });
  }
  image->setImage(ui::Image::named(model.image));
  title->setText(model.title);
}

void SettingsCollectionViewCell::switchAction() {
  const bool hasPassword = userDefaults.userDefaults.boolForKey(kHasPassword);
  if (auto target = delegate.lock()) target->switchChanged(!hasPassword);
}
