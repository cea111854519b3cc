#include "modules/main/views/AddAppCollectionViewCell.hpp"

#include "platform/ui/Image.hpp"
#include "resources/Assets.hpp"
#include "resources/core/LocalizedStrings.hpp"

AddAppCollectionViewCell::AddAppCollectionViewCell()
    : imageView(std::make_shared<ui::ImageView>()), titleLabel(std::make_shared<ui::Label>()) {
  setup();
}

void AddAppCollectionViewCell::setup() {
  contentView->setBackgroundColor(ui::Color::clear());

  contentView->addSubview(imageView);
  imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
  // Round, from a picture rounded once rather than clipped at every frame.
  imageView->setRoundedPicture(32.5);
  imageView->setBackgroundColor(ui::Color::clear());
  // The menu lives on the icon, so it opens only while the icon takes touches.
  menu_ = std::make_unique<ui::ContextMenu>(*imageView, [this]() -> std::optional<ui::Menu> { return makeMenu(); });
  contentView->addSubview(titleLabel);
  titleLabel->setTextAlignment(ui::TextAlignment::Center);
  titleLabel->setNumberOfLines(2);
  titleLabel->setFont(ui::Font::system(12, ui::FontWeight::Semibold));
  titleLabel->setTextColor(Assets::AppCellTextColor().color());
  // The icon 65 x 65, 10 from the top, centred across; the title 10 below
  // it across the whole cell, as tall as its lines (at most two) are at
  // that width, so its centred text sits under the icon.
  contentView->setLayoutHandler([this](ui::Size bounds) {
    imageView->setFrame({(bounds.width - 65) / 2, 10, 65, 65});
    const double top = 10 + 65 + 10;
    titleLabel->setFrame({0, top, bounds.width, titleLabel->preferredSize(bounds.width).height});
  });
}

void AddAppCollectionViewCell::configure(const AppModel& newModel, bool isEditable) {
  model = newModel;
  imageView->setUserInteractionEnabled(isEditable);
  imageView->setImage(ui::Image::named(newModel.image));
  titleLabel->setText(newModel.title);
}

ui::Menu AddAppCollectionViewCell::makeMenu() {
  ui::Menu menu;
  menu.title = model ? model->title : std::string();
  menu.displayInline = true;
  menu.children.push_back({LocalizedStrings::edit_screen_renameButton(), ui::Image::systemNamed("pencil"), false, [this] {
                             if (!model) return;
                             if (auto target = delegate.lock()) target->renameApp(*model);
                           }});
  menu.children.push_back({LocalizedStrings::edit_screen_deleteButton(), ui::Image::systemNamed("trash"), true, [this] {
                             if (!model) return;
                             if (auto target = delegate.lock()) target->deleteApp(*model);
                           }});
  return menu;
}
