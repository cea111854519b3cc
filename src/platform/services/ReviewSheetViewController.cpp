/*
 * Builds the rating sheet inside a PromptCard: a title, a row of five star buttons, and a bottom
 * row split between Not Now and Submit. Tapping a star calls selectRating, which fills that many
 * stars, records the rating and enables Submit. Both bottom buttons only dismiss the sheet; the
 * chosen rating stays in rating_, readable through rating().
 */
#include "platform/services/ReviewSheetViewController.hpp"

#include "platform/services/core/SystemTexts.hpp"
#include "platform/services/PromptCard.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"

namespace services {

namespace {
constexpr double kStarSize = 36;
}

ReviewSheetViewController::ReviewSheetViewController() {
  modalPresentationStyle = ui::PresentationStyle::OverFullScreen;
}

void ReviewSheetViewController::loadView() {
  PromptCard prompt;
  auto& card = prompt.card;

  titleLabel = std::make_shared<ui::Label>(systemText(SystemText::reviewTitle, applicationDisplayName()));
  titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Semibold));
  titleLabel->setTextAlignment(ui::TextAlignment::Center);
  titleLabel->setNumberOfLines(0);
  titleLabel->setPreferredMaxLayoutWidth(kTextWidth);
  card->addSubview(titleLabel);
  titleLabel->makeConstraints([](ui::ConstraintMaker& make) {
    make.top().equalToSuperview().offset(20);
    make.leading().equalToSuperview().offset(16);
    make.trailing().equalToSuperview().offset(-16);
  });

  std::shared_ptr<ui::Button> previous;
  for (int i = 0; i < 5; ++i) {
    auto star = std::make_shared<ui::Button>();
    star->setTintColor(ui::Color::systemBlue());
    star->setImage(ui::Image::systemNamed("star"));
    star->accessibilityIdentifier = "star" + std::to_string(i + 1);
    // Stars report ratings 1 to 5, one more than their index.
    star->addAction([this, i] { selectRating(i + 1); });
    card->addSubview(star);
    star->makeConstraints([&](ui::ConstraintMaker& make) {
      make.top().equalTo(ui::bottomOf(titleLabel)).offset(14);
      make.size(kStarSize, kStarSize);
      // Each star is 36 points with an 8-point gap, a pitch of 44. The first star's centre sits 2
      // * 44 = 88 points left of the card's centre, so the centres fall at -88, -44, 0, 44 and 88,
      // and the third star lands in the middle.
      if (previous) make.leading().equalTo(ui::trailingOf(previous)).offset(8);
      else make.centerX().equalToSuperview().offset(-2 * (kStarSize + 8));
    });
    stars[i] = star;
    previous = star;
  }

  notNowButton = std::make_shared<ui::Button>();
  notNowButton->setTitle(systemText(SystemText::reviewNotNow));
  submitButton = std::make_shared<ui::Button>();
  submitButton->setTitle(systemText(SystemText::reviewSubmit));
  submitButton->setFont(ui::Font::system(17, ui::FontWeight::Semibold));
  submitButton->setEnabled(false);
  card->addSubview(notNowButton);
  card->addSubview(submitButton);
  notNowButton->makeConstraints([this](ui::ConstraintMaker& make) {
    // Anchored under the first star; all stars share the same top, so any one of them would do.
    make.top().equalTo(ui::bottomOf(stars[0])).offset(18);
    make.leading().equalToSuperview();
    make.width().equalToSuperview().multipliedBy(0.5);
    make.height().equalTo(44);
    // Only Not Now pins to the card's bottom, which closes the vertical chain and fixes the card's
    // height. Submit follows by sharing its top and its height.
    make.bottom().equalToSuperview();
  });
  submitButton->makeConstraints([this](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::topOf(notNowButton));
    make.trailing().equalToSuperview();
    make.width().equalToSuperview().multipliedBy(0.5);
    make.height().equalTo(44);
  });
  notNowButton->addAction([this] { dismiss(true); });
  // Submit dismisses the sheet exactly as Not Now does.
  submitButton->addAction([this] { dismiss(true); });
  setView(prompt.root);
}

void ReviewSheetViewController::selectRating(int count) {
  rating_ = count;
  // Stars below count are filled and the rest are cleared, so a lower tap empties stars again;
  // count 3 fills stars 0 to 2.
  for (int i = 0; i < 5; ++i) stars[i]->setImage(ui::Image::systemNamed(i < count ? "star.fill" : "star"));
  // Submit is disabled only for count 0; the stars themselves only send 1 to 5.
  submitButton->setEnabled(count > 0);
}

}  // namespace services
