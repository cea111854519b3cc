#pragma once
#include <memory>
#include <optional>

#include "managers/AppModel.hpp"
#include "modules/main/views/AddAppCollectionViewCellDelegate.hpp"
#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/ContextMenu.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

// The icon-and-title cell of the main grid and of the catalogue. On the
// main screen (editable) a long press on the icon offers Rename and Delete.
class AddAppCollectionViewCell : public ui::CollectionViewCell {
 public:
  AddAppCollectionViewCell();

  virtual void setup();
  virtual void configure(const AppModel& model, bool isEditable);
  // The menu of the icon, built anew at each opening.
  virtual ui::Menu makeMenu();

  const std::shared_ptr<ui::ImageView> imageView;
  const std::shared_ptr<ui::Label> titleLabel;
  std::optional<AppModel> model;
  std::weak_ptr<AddAppCollectionViewCellDelegate> delegate;

  // The icon's menu, for whoever needs to open it like a person would.
  ui::ContextMenu& contextMenu() const { return *menu_; }

 private:
  std::unique_ptr<ui::ContextMenu> menu_;
};
