/*
 * Builds and runs a modal alert. Actions are collected before loadView, which lays out a dimmed
 * root, a card, the texts and one button per action, recording each button against its action.
 * Taps, and keys on the host window once the view is about to appear, both lead to choose. choose
 * runs at most once, dismisses the alert and then performs the action. Button closures and the key
 * handler hold the controller weakly, and keyWindowAlive_ tells whether the window still exists
 * when the key handler must be removed.
 */
#include "platform/ui/AlertController.hpp"

#include <algorithm>

#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

namespace {

constexpr double kAlertWidth = 270;
constexpr double kSheetInset = 8;
constexpr double kButtonHeight = 44;
constexpr double kTextInset = 16;

Color separatorColor() { return Color::rgb(60, 60, 67, 0.29); }

}  // namespace

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 Style preferredStyle)
    : title_(std::move(title)), message_(std::move(message)), style_(preferredStyle) {
  // Over everything, with the screen below still drawn behind the dimming.
  modalPresentationStyle = PresentationStyle::OverFullScreen;
  isModalInPresentation = true;
  if (title_) this->title = *title_;
}

std::shared_ptr<AlertController> AlertController::create(std::optional<std::string> title,
                                                         std::optional<std::string> message, Style preferredStyle) {
  return std::make_shared<AlertController>(std::move(title), std::move(message), preferredStyle);
}

AlertController::~AlertController() { stopListeningForKeys(); }

void AlertController::addAction(const std::shared_ptr<AlertAction>& action) {
  if (action) actions_.push_back(action);
}

void AlertController::setPreferredAction(const std::shared_ptr<AlertAction>& action) {
  // A null action clears the preference; an action not yet added is ignored, so add an action
  // before marking it preferred.
  if (!action || std::find(actions_.begin(), actions_.end(), action) != actions_.end()) preferred_ = action;
}

std::shared_ptr<Button> AlertController::buttonFor(const std::shared_ptr<AlertAction>& action) const {
  for (const auto& [candidate, button] : buttons_) {
    if (candidate == action) return button;
  }
  return nullptr;
}

std::shared_ptr<AlertAction> AlertController::cancelAction() const {
  for (const auto& action : actions_) {
    // The first Cancel-style action counts. It answers non-Return keys and gets the bold font when
    // no preferred action is set.
    if (action->style() == AlertAction::Style::Cancel) return action;
  }
  return nullptr;
}

void AlertController::loadView() {
  auto root = std::make_shared<View>();
  root->setBackgroundColor(Color::black().withAlpha(0.3));
  setView(root);

  auto card = std::make_shared<View>();
  card->setBackgroundColor(Color::rgb(242, 242, 247));
  card->setCornerRadius(14);
  card->setClipsToBounds(true);
  root->addSubview(card);
  card->makeConstraints([&](ConstraintMaker& make) {
    // An alert is centred and 270 wide; a sheet sits 8 in from each side and 24 above the bottom.
    if (style_ == Style::Alert) {
      make.centerX().equalToSuperview();
      make.centerY().equalToSuperview();
      make.width().equalTo(kAlertWidth);
    } else {
      make.leading().equalToSuperview().offset(kSheetInset);
      make.trailing().equalToSuperview().offset(-kSheetInset);
      make.bottom().equalToSuperview().offset(-kSheetInset * 3);
    }
  });

  // Texts, top to bottom; each later element hangs from the one above.
  std::shared_ptr<View> above;
  auto addText = [&](const std::string& text, Font font) {
    auto label = std::make_shared<Label>(text);
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Center);
    card->addSubview(label);
    label->makeConstraints([&](ConstraintMaker& make) {
      if (above) make.top().equalTo(bottomOf(above)).offset(4);
      else make.top().equalToSuperview().offset(20);
      make.leading().equalToSuperview().offset(kTextInset);
      make.trailing().equalToSuperview().offset(-kTextInset);
    });
    above = label;
  };
  // An empty text shows nothing, as an absent one does.
  if (title_ && !title_->empty()) addText(*title_, Font::system(17, FontWeight::Semibold));
  if (message_ && !message_->empty()) addText(*message_, Font::system(13));

  auto separator = [&](std::function<void(ConstraintMaker&)> place) {
    auto line = std::make_shared<View>();
    line->setBackgroundColor(separatorColor());
    card->addSubview(line);
    line->makeConstraints(place);
  };

  // Two buttons share one row; any other number stands in a column.
  const bool row = style_ == Style::Alert && actions_.size() == 2;
  const auto emphasised = preferred_ ? preferred_ : cancelAction();
  std::shared_ptr<View> previousButton;
  // Buttons start 20 below the last text, or at the card's top when there is no text.
  const double textGap = above ? 20 : 0;
  for (size_t i = 0; i < actions_.size(); ++i) {
    const auto& action = actions_[i];
    auto button = std::make_shared<Button>();
    button->setTitle(action->title());
    button->setTitleColor(action->style() == AlertAction::Style::Destructive ? Color::systemRed()
                                                                             : Color::systemBlue());
    button->setFont(Font::system(17, action == emphasised ? FontWeight::Semibold : FontWeight::Regular));
    // Held weakly so that the button's closure, which the card keeps, does not keep the controller
    // alive. shared_from_this needs the controller owned by a shared_ptr, which create provides.
    std::weak_ptr<AlertController> weakSelf =
        std::static_pointer_cast<AlertController>(shared_from_this());
    button->addAction([weakSelf, action] {
      if (auto self = weakSelf.lock()) self->choose(action);
    });
    card->addSubview(button);
    const auto textAbove = above;
    const auto buttonAbove = previousButton;
    separator([&](ConstraintMaker& make) {
      // The second button of a row gets a half-point vertical line along the first button's
      // trailing edge instead of a horizontal one.
      if (row && i == 1) {
        make.width().equalTo(0.5);
        make.top().equalTo(topOf(buttonAbove));
        make.bottom().equalTo(bottomOf(buttonAbove));
        make.leading().equalTo(trailingOf(buttonAbove));
        return;
      }
      make.height().equalTo(0.5);
      make.leading().equalToSuperview();
      make.trailing().equalToSuperview();
      // Each horizontal separator sits on top of its button, which starts 0.5 below it to leave
      // room for the line.
      if (buttonAbove) make.top().equalTo(bottomOf(buttonAbove));
      else if (textAbove) make.top().equalTo(bottomOf(textAbove)).offset(textGap);
      else make.top().equalToSuperview();
    });
    button->makeConstraints([&](ConstraintMaker& make) {
      make.height().equalTo(kButtonHeight);
      if (row) {
        make.width().equalToSuperview().multipliedBy(0.5);
        if (i == 0) {
          make.leading().equalToSuperview();
        } else {
          make.trailing().equalToSuperview();
        }
        if (textAbove) make.top().equalTo(bottomOf(textAbove)).offset(textGap + 0.5);
        else make.top().equalToSuperview().offset(0.5);
      } else {
        make.leading().equalToSuperview();
        make.trailing().equalToSuperview();
        if (buttonAbove) make.top().equalTo(bottomOf(buttonAbove)).offset(0.5);
        else if (textAbove) make.top().equalTo(bottomOf(textAbove)).offset(textGap + 0.5);
        else make.top().equalToSuperview().offset(0.5);
      }
    });
    buttons_.emplace_back(action, button);
    // In a row only the first button becomes previousButton, so the second button's separator can
    // find it and the card ends under the row.
    if (!row || i == 0) previousButton = button;
  }
  // The card ends under its last row (or its texts when it has no button).
  auto last = previousButton ? previousButton : above;
  if (last) {
    // A zero-height spacer pinned to the card's bottom makes the card's height follow its content:
    // flush under the last button, or 20 under the last text.
    auto bottomView = std::make_shared<View>();
    card->addSubview(bottomView);
    bottomView->makeConstraints([&](ConstraintMaker& make) {
      make.top().equalTo(bottomOf(last)).offset(previousButton ? 0 : 20);
      make.height().equalTo(0);
      make.leading().equalToSuperview();
      make.trailing().equalToSuperview();
      make.bottom().equalToSuperview();
    });
  } else {
    // With neither text nor button, the card collapses to zero height.
    card->makeConstraints([](ConstraintMaker& make) { make.height().equalTo(0); });
  }
}

// Keys work from the moment the alert is up, not only once it has slid in.
void AlertController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  Window* host = window();
  // Registers only once: never without a window, never twice, and never after a choice was made.
  if (!host || keyHandler_ || chosen_) return;
  keyWindow_ = host;
  // The window's lifetime token lets stopListeningForKeys skip the removal when the window is
  // already gone.
  keyWindowAlive_ = host->lifetime();
  std::weak_ptr<AlertController> weakSelf = std::static_pointer_cast<AlertController>(shared_from_this());
  keyHandler_ = host->addKeyHandler([weakSelf](Window::Key key) {
    auto self = weakSelf.lock();
    // While something is presented over the alert, or after a choice, keys are left unhandled.
    if (!self || self->chosen_ || self->presentedViewController()) return false;
    // Return picks the preferred action; any other key the window passes picks the cancel action.
    auto action = key == Window::Key::Return ? self->preferred_ : self->cancelAction();
    if (!action) return false;
    self->choose(action);
    return true;
  });
}

void AlertController::viewWillDisappear(bool animated) {
  stopListeningForKeys();
  ViewController::viewWillDisappear(animated);
}

void AlertController::stopListeningForKeys() {
  // Called from both viewWillDisappear and the destructor. After the first call the handler id is
  // zero, so later calls only clear the fields.
  if (keyHandler_ && !keyWindowAlive_.expired()) keyWindow_->removeKeyHandler(keyHandler_);
  keyHandler_ = 0;
  keyWindow_ = nullptr;
}

// One choice per alert: the card closes, then the handler runs.
void AlertController::choose(const std::shared_ptr<AlertAction>& action) {
  // The flag makes a double tap, or a key together with a tap, run only one handler.
  if (chosen_) return;
  chosen_ = true;
  stopListeningForKeys();
  // The action is captured by shared pointer, so it outlives the card's teardown and runs once the
  // dismissal completes.
  dismiss(true, [action] { action->perform(); });
}

}  // namespace ui
