#include "modules/main/views/TopCollectionViewCell.hpp"

#include "platform/ui/Layout.hpp"
#include "resources/Assets.hpp"

TopCollectionViewCell::TopCollectionViewCell() : titleLabel(std::make_shared<ui::Label>()) { setup(); }

void TopCollectionViewCell::setup() {
  contentView->setCornerRadius(15);
  contentView->addSubview(titleLabel);
  titleLabel->setFont(ui::Font::system(16, ui::FontWeight::Semibold));
  titleLabel->setTextColor(Assets::TopCellTextColor().color());
  titleLabel->makeConstraints([](ui::ConstraintMaker& make) {
    make.leading().equalToSuperview().offset(20);
    make.top().equalToSuperview().offset(10);
    make.centerX().equalToSuperview();
    make.centerY().equalToSuperview();
  });
}

void TopCollectionViewCell::configure(const std::string& text, bool isSelected) {
  if (isSelected) {
    contentView->setBackgroundColor(Assets::Button().color());
    titleLabel->setTextColor(ui::Color::white());
  } else {
    contentView->setBackgroundColor(Assets::TopCellColor().color());
    titleLabel->setTextColor(Assets::TopCellTextColor().color());
  }
  titleLabel->setText(text);
}
