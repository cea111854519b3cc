/*
 * Builds the dimmed backdrop and the rounded card placed on it, centred and 270 points wide. The
 * card's height is left to whatever the caller puts inside it.
 */
#include "platform/services/PromptCard.hpp"

#include "platform/ui/Layout.hpp"

namespace services {

PromptCard::PromptCard() : root(std::make_shared<ui::View>()), card(std::make_shared<ui::View>()) {
  root->setBackgroundColor(ui::Color::black().withAlpha(0.3));
  card->setBackgroundColor(ui::Color::rgb(242, 242, 247));
  card->setCornerRadius(14);
  root->addSubview(card);
  card->makeConstraints([](ui::ConstraintMaker& make) {
    make.centerEqualToSuperview();
    make.width().equalTo(270);
  });
}

}  // namespace services
