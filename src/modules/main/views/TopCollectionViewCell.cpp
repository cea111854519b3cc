/*
 * Builds a rounded tab chip whose size follows its title. setup places the label and sets the
 * layout and size handlers, and configure switches the chip between chosen and plain colours and
 * sets the text.
 */
#include "modules/main/views/TopCollectionViewCell.hpp"

#include <algorithm>

#include "resources/Assets.hpp"

TopCollectionViewCell::TopCollectionViewCell() : titleLabel(std::make_shared<ui::Label>()) { setup(); }

void TopCollectionViewCell::setup() {
  contentView->setCornerRadius(15);
  contentView->addSubview(titleLabel);
  titleLabel->setFont(ui::Font::system(16, ui::FontWeight::Semibold));
  titleLabel->setTextColor(Assets::TopCellTextColor().color());
  // The title 20 in from either side and 10 from top and bottom; the chip
  // is as large as that makes it.
  contentView->setLayoutHandler([this](ui::Size bounds) {
    // The clamps keep the label's frame from going negative when the cell is given less room than
    // the 40 by 20 of padding.
    titleLabel->setFrame({20, 10, std::max(0.0, bounds.width - 40), std::max(0.0, bounds.height - 20)});
  });
  // The width offered is ignored; the chip takes the label's natural size plus padding, so a title
  // measuring 50 by 19 gives a 90 by 39 chip.
  contentView->setSizeHandler([this](double) {
    const auto text = titleLabel->preferredSize();
    return ui::Size{text.width + 40, text.height + 20};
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
