#pragma once
#include <memory>

#include "modules/settings/SettingsModel.hpp"
#include "modules/settings/views/SettingsCollectionViewCellDelegate.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Switch.hpp"

class UserDefaultsManager;

// One settings row: a rounded panel with an icon, a one-line title and, at
// the trailing end, the PIN switch or a chevron.
class SettingsCollectionViewCell : public ui::CollectionViewCell {
 public:
  SettingsCollectionViewCell();
  // For tests: defaults of their own.
  explicit SettingsCollectionViewCell(UserDefaultsManager& userDefaults);

  void configure(const SettingsModel& model);
  void switchAction();

  UserDefaultsManager& userDefaults;
  const std::shared_ptr<ui::View> insideView;
  const std::shared_ptr<ui::ImageView> image;
  const std::shared_ptr<ui::Label> title;
  const std::shared_ptr<ui::Switch> switchButton;
  const std::shared_ptr<ui::ImageView> nextImage;
  std::weak_ptr<SettingsCollectionViewCellDelegate> delegate;

 private:
  void setup();
};
