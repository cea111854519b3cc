/*
 * Shows the tracking question as a PromptCard that holds a title, a message and two stacked
 * full-width buttons. The card's height follows the vertical chain from the title down to Allow,
 * and only Allow is pinned to the card's bottom. Either button calls answer, which hands the
 * choice to the callback once and then dismisses the prompt.
 */
#include "platform/services/TrackingPromptViewController.hpp"

#include "platform/services/PromptCard.hpp"
#include "platform/services/core/SystemTexts.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"

namespace services {

TrackingPromptViewController::TrackingPromptViewController(std::string message,
                                                           std::function<void(bool)> answered)
    : message_(std::move(message)), answered_(std::move(answered)) {
  modalPresentationStyle = ui::PresentationStyle::OverFullScreen;
  isModalInPresentation = true;
}

void TrackingPromptViewController::loadView() {
  PromptCard prompt;
  auto& card = prompt.card;

  titleLabel = std::make_shared<ui::Label>(systemText(SystemText::trackingTitle, applicationDisplayName()));
  titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Semibold));
  titleLabel->setTextAlignment(ui::TextAlignment::Center);
  titleLabel->setNumberOfLines(0);
  titleLabel->setPreferredMaxLayoutWidth(kTextWidth);
  messageLabel = std::make_shared<ui::Label>(message_);
  messageLabel->setFont(ui::Font::system(13));
  messageLabel->setTextAlignment(ui::TextAlignment::Center);
  messageLabel->setNumberOfLines(0);
  messageLabel->setPreferredMaxLayoutWidth(kTextWidth);
  denyButton = std::make_shared<ui::Button>();
  denyButton->setTitle(systemText(SystemText::trackingDeny));
  allowButton = std::make_shared<ui::Button>();
  allowButton->setTitle(systemText(SystemText::trackingAllow));
  // All four views go into the card before any constraints are made, since the constraints name
  // the card as superview and refer to each other.
  for (auto& v : std::initializer_list<std::shared_ptr<ui::View>>{titleLabel, messageLabel, denyButton, allowButton})
    card->addSubview(v);

  titleLabel->makeConstraints([](ui::ConstraintMaker& make) {
    make.top().equalToSuperview().offset(20);
    make.leading().equalToSuperview().offset(16);
    make.trailing().equalToSuperview().offset(-16);
  });
  messageLabel->makeConstraints([this](ui::ConstraintMaker& make) {
    // The message sits 6 points under the title, with the same 16-point insets, so both texts are
    // kTextWidth wide.
    make.top().equalTo(ui::bottomOf(titleLabel)).offset(6);
    make.leading().equalToSuperview().offset(16);
    make.trailing().equalToSuperview().offset(-16);
  });
  denyButton->makeConstraints([this](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::bottomOf(messageLabel)).offset(18);
    make.leading().equalToSuperview();
    make.trailing().equalToSuperview();
    make.height().equalTo(44);
  });
  allowButton->makeConstraints([this](ui::ConstraintMaker& make) {
    // Allow sits directly under Deny, each 44 points high, and its bottom pin sets the card's
    // height: 20 + title + 6 + message + 18 + 88.
    make.top().equalTo(ui::bottomOf(denyButton));
    make.leading().equalToSuperview();
    make.trailing().equalToSuperview();
    make.height().equalTo(44);
    make.bottom().equalToSuperview();
  });
  denyButton->addAction([this] { answer(false); });
  allowButton->addAction([this] { answer(true); });
  setView(prompt.root);
}

void TrackingPromptViewController::answer(bool allowed) {
  // Returns once answered_ has been used, so double taps, or taps on both buttons, give one
  // callback and one dismiss.
  if (!answered_) return;  // one answer only
  auto answered = std::move(answered_);
  // Set empty explicitly, because a moved-from std::function is left in an unspecified state; a
  // tap during the callback then sees it empty.
  answered_ = nullptr;
  // The callback runs before dismissal; the callback from TrackingAuthorization stores the answer
  // and queues the completion at this point.
  answered(allowed);
  dismiss(true);
}

}  // namespace services
