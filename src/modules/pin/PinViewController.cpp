/*
 * Runs the four-box PIN sheet over another screen: a blurred backdrop and a lower panel with a
 * title, a close button, four one-digit fields and an error line, with every rule taken from
 * PinRules. Each edit passes through textFieldShouldChangeCharactersIn and then
 * textFieldDidChange, which moves the focus or, after box 4, calls passwordEntered. That method
 * copies state into machine_, keeps the result in outcome_ and calls the handler for the state the
 * entry was made in; the handler colours the boxes, shows the error, writes the store or
 * dismisses. state must be set before viewDidLoad, since the title and the close button are fixed
 * from it there.
 */
#include "modules/pin/PinViewController.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/data/SecretVerifier.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/Image.hpp"
#include "resources/Assets.hpp"
#include "resources/core/LocalizedStrings.hpp"

namespace {
// Store keys: a flag for whether the lock is on, and the string holding the PIN's verifier, never
// the PIN itself.
const char* const kHasPassword = "hasPassword";
const char* const kPassWord = "passWord";
}  // namespace

PinViewController::PinViewController(UserDefaultsManager& defaults)
    : passInput1(std::make_shared<CustomTextFields>()),
      passInput2(std::make_shared<CustomTextFields>()),
      passInput3(std::make_shared<CustomTextFields>()),
      passInput4(std::make_shared<CustomTextFields>()),
      viewInput1(std::make_shared<ui::View>()),
      viewInput2(std::make_shared<ui::View>()),
      viewInput3(std::make_shared<ui::View>()),
      viewInput4(std::make_shared<ui::View>()),
      stackView(std::make_shared<ui::StackView>()),
      statusLabel(std::make_shared<ui::Label>()),
      closeButton(std::make_shared<ui::Button>()),
      contentView(std::make_shared<ui::CornerMaskedView>()),
      lineView(std::make_shared<ui::View>()),
      errorLabel(std::make_shared<ui::Label>()),
      blurView(std::make_shared<ui::BlurView>(ui::BlurStyle::Light)),
      userDefaults(defaults) {
  // Each box hides its digit and offers a number pad.
  for (const auto& input : inputs()) {
    input->setSecureTextEntry(true);
    input->setKeyboardType(ui::KeyboardType::NumberPad);
  }
  // Presented over the current context, so the presenting screen stays in place beneath the blur.
  modalPresentationStyle = ui::PresentationStyle::OverCurrentContext;
}

// In box order, so the index of a field equals its tag.
std::array<std::shared_ptr<CustomTextFields>, 4> PinViewController::inputs() const {
  return {passInput1, passInput2, passInput3, passInput4};
}

std::array<std::shared_ptr<ui::View>, 4> PinViewController::boxes() const {
  return {viewInput1, viewInput2, viewInput3, viewInput4};
}

void PinViewController::viewDidLoad() {
  // The machine starts from whatever state the presenter set before loading.
  machine_.state = state;
  setup();
  setupInputs();
  setupErrorLabel();
  passInput1->becomeFirstResponder();
}

void PinViewController::viewWillAppear(bool) {
  // The blur shows whatever screen this sheet rises over.
  if (auto presenter = presentingViewController()) {
    auto navigation = presenter->navigationController();
    blurView->setBlurredView(navigation ? navigation->view() : presenter->view());
  }
  // An unlock sheet is left only with the right PIN: no Escape, no click outside.
  if (state == State::hasPassword) isModalInPresentation = true;
}

void PinViewController::setup() {
  auto root = view();
  root->setBackgroundColor(ui::Color::clear());
  root->addSubview(blurView);
  blurView->setAlpha(0.9);
  blurView->makeConstraints([](ui::ConstraintMaker& make) { make.edgesEqualToSuperview(); });

  root->addSubview(contentView);
  contentView->setBackgroundColor(Assets::PinBackgraund().color());
  contentView->setCornerRadius(15);
  // The panel's bottom sits on the window edge, so only the corners selected by the mask are
  // rounded.
  contentView->setMaskedCorners({true, true, false, false});
  // The panel covers the lower two thirds of the window, whatever its height.
  contentView->makeConstraints([&root](ui::ConstraintMaker& make) {
    // The leading edge pinned and the centre aligned together make the panel as wide as the
    // window.
    make.top().equalTo(ui::heightOf(*root)).multipliedBy(1.0 / 3);
    make.bottom().equalToSuperview();
    make.leading().equalToSuperview();
    make.centerX().equalToSuperview();
  });

  contentView->addSubview(statusLabel);
  switch (state) {
    case State::enterNewPasswor: statusLabel->setText(LocalizedStrings::password_screen_set_title()); break;
    case State::conformPassword:
    case State::confirmToReset: statusLabel->setText(LocalizedStrings::password_screen_confirm_title()); break;
    case State::hasPassword: statusLabel->setText(LocalizedStrings::password_screen_enter_title()); break;
  }
  statusLabel->setFont(ui::Font::system(24, ui::FontWeight::Bold));
  statusLabel->makeConstraints([](ui::ConstraintMaker& make) {
    make.top().equalToSuperview().offset(15);
    make.leading().equalToSuperview().offset(25);
  });

  contentView->addSubview(closeButton);
  // Looked up plainly: without the picture the button is simply empty.
  closeButton->setImage(ui::Image::named("CloseButton"));
  // In the unlock state the sheet cannot be closed, matching the modal lock set in viewWillAppear.
  closeButton->setEnabled(state != State::hasPassword);
  std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
  // The action holds the controller weakly, since the button belongs to it.
  closeButton->addAction([weakSelf] {
    if (auto self = std::static_pointer_cast<PinViewController>(weakSelf.lock())) self->pressCloseButton();
  });
  closeButton->makeConstraints([this](ui::ConstraintMaker& make) {
    make.centerY().equalTo(ui::centerYOf(statusLabel));
    make.trailing().equalToSuperview().offset(-15);
    make.width().equalTo(30);
    make.height().equalTo(30);
  });
  // The title runs up to the close button, so it is never cut short.
  statusLabel->makeConstraints([this](ui::ConstraintMaker& make) {
    make.trailing().equalTo(ui::leadingOf(closeButton)).offset(-10);
  });

  contentView->addSubview(lineView);
  lineView->setBackgroundColor(ui::Color::rgb(170, 170, 170));
  // With the leading edge pinned and centred, the line spans the panel's full width, 15 below the
  // title.
  lineView->makeConstraints([this](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::bottomOf(statusLabel)).offset(15);
    make.height().equalTo(1);
    make.leading().equalToSuperview();
    make.centerX().equalToSuperview();
  });
}

void PinViewController::setupInputs() {
  auto fields = inputs();
  auto views = boxes();
  // Needs the controller already held by a shared_ptr, since shared_from_this is used to hand it
  // to the fields as their delegates.
  auto self = std::static_pointer_cast<PinViewController>(shared_from_this());
  std::weak_ptr<PinViewController> weakSelf = self;
  stackView->setAxis(ui::Axis::Horizontal);
  stackView->setAlignment(ui::StackAlignment::Fill);
  stackView->setDistribution(ui::StackDistribution::FillEqually);
  stackView->setSpacing(8);
  for (std::size_t i = 0; i < 4; ++i) {
    auto& box = views[i];
    auto& field = fields[i];
    box->setBackgroundColor(Assets::TextField().color());
    box->setCornerRadius(8);
    field->tag = static_cast<int>(i);
    field->mydelegate = std::static_pointer_cast<CustomTextFieldsDelegate>(self);
    field->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(self);
    ui::TextField* raw = field.get();
    // The field is owned by this controller, so the raw pointer stays valid while the closure can
    // run. The controller is captured weakly to avoid a cycle through its own field.
    field->addEditingChangedAction([weakSelf, raw] {
      if (auto strong = weakSelf.lock()) strong->textFieldDidChange(*raw);
    });
    box->addSubview(field);
    field->makeConstraints([](ui::ConstraintMaker& make) {
      make.centerX().equalToSuperview();
      make.centerY().equalToSuperview();
      make.width().greaterThanOrEqualTo(65);
      make.height().greaterThanOrEqualTo(65);
      // A box never lends its neighbours part of its field.
      make.width().lessThanOrEqualToSuperview();
    });
    stackView->addArrangedSubview(box);
  }
  contentView->addSubview(stackView);
  // Four equal boxes with 8 between them, inset 40 from each side, 70 tall.
  stackView->makeConstraints([this](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::bottomOf(lineView)).offset(45);
    make.leading().equalToSuperview().offset(40);
    make.trailing().equalToSuperview().offset(-40);
    make.height().equalTo(70);
  });
}

void PinViewController::setupErrorLabel() {
  contentView->addSubview(errorLabel);
  errorLabel->setText(LocalizedStrings::error_incorrect_password());
  errorLabel->setFont(ui::Font::system(16, ui::FontWeight::Semibold));
  errorLabel->setTextColor(ui::Color::systemRed());
  errorLabel->setHidden(true);
  errorLabel->setTextAlignment(ui::TextAlignment::Center);
  errorLabel->makeConstraints([this](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::bottomOf(stackView)).offset(15);
    make.centerX().equalToSuperview();
    // Spans the panel, text centred, so the line is never cut short.
    make.leading().equalToSuperview().offset(25);
  });
}

bool PinViewController::textFieldShouldChangeCharactersIn(ui::TextField& field, ui::TextRange range,
                                                          const std::string& replacement) {
  return PinRules::acceptsInput(field.text(), range.location, range.length, replacement);
}

void PinViewController::textFieldDidChange(ui::TextField& field) {
  // afterEdit only says where to go; the identity check below decides whether anything happens.
  auto move = PinRules::afterEdit(field.tag, field.text());
  auto fields = inputs();
  // Boxes are told apart by identity, the tag only names the one that changed.
  if (fields[static_cast<std::size_t>(std::clamp(field.tag, 0, 3))].get() != &field) return;
  if (move.focus) fields[static_cast<std::size_t>(*move.focus)]->becomeFirstResponder();
  else if (move.entered) passwordEntered();
}

void PinViewController::passwordEntered() {
  std::string code;
  // The code is the four box texts in order; each holds at most one unit.
  for (const auto& field : inputs()) code += field->text();
  machine_.state = state;
  // The entry state is kept because the machine may move state on (new to confirm), and the
  // handler must match the step just completed.
  const State entered = state;
  // An absent stored value is passed through as nullopt, so in the unlock and reset states it
  // never matches.
  outcome_ = machine_.passwordEntered(code, userDefaults.userDefaults.stringForKey(kPassWord));
  state = machine_.state;
  switch (entered) {
    case State::enterNewPasswor: prepareConfirmation(); break;
    case State::conformPassword: checkNewPassword(); break;
    case State::hasPassword: checkPassword(); break;
    case State::confirmToReset: checkPasswordToReset(); break;
  }
}

void PinViewController::prepareConfirmation() {
  statusLabel->setText(LocalizedStrings::password_screen_confirm_title());
  // The new PIN stays only in machine_.passWord; the boxes are emptied for the second entry.
  for (const auto& field : inputs()) field->setText("");
  passInput1->becomeFirstResponder();
}

void PinViewController::checkNewPassword() {
  const bool equal = outcome_ == PinRules::Outcome::newPasswordSet;
  // On a mismatch the boxes stay red and filled until backspace, which restores their colour and
  // hides the error.
  colourBoxes(equal ? Assets::GreenLabel().color() : Assets::RedLabel().color());
  if (!equal) {
    errorLabel->setHidden(false);
    return;
  }
  // Stored before the sheet goes, so that whatever shows the lock's state
  // when it has gone reads the outcome.
  storeNewPassword();
  dismiss(true);
}

void PinViewController::storeNewPassword() {
  // The verifier goes first: a lock is never switched on without one.
  auto verifier = data::SecretVerifier::make(machine_.passWord);
  if (!verifier) {
    std::fprintf(stderr, "Could not store the PIN.\n");
    return;
  }
  // Without a stored verifier the lock stays off: a PIN that cannot be
  // checked would lock the user out.
  if (!userDefaults.userDefaults.setString(kPassWord, *verifier)) {
    std::fprintf(stderr, "Could not store the PIN; the lock stays off.\n");
    return;
  }
  // Reached only after the verifier is stored, so the flag never turns on without one.
  if (!userDefaults.userDefaults.setBool(kHasPassword, true))
    std::fprintf(stderr, "Could not switch the lock on.\n");
}

void PinViewController::checkPassword() {
  if (outcome_ == PinRules::Outcome::unlocked) {
    dismiss(true);
    return;
  }
  // The state is unchanged, so the next complete entry is checked again against the stored
  // verifier.
  errorLabel->setHidden(false);
  colourBoxes(Assets::RedLabel().color());
}

void PinViewController::checkPasswordToReset() {
  if (outcome_ == PinRules::Outcome::lockRemoved) {
    // Only the flag is turned off; the stored verifier is left as it was.
    if (!userDefaults.userDefaults.setBool(kHasPassword, false))
      std::fprintf(stderr, "Could not switch the lock off.\n");
    dismiss(true);
    return;
  }
  errorLabel->setHidden(false);
  colourBoxes(Assets::RedLabel().color());
}

void PinViewController::didDeleteBackward(int tag) {
  auto fields = inputs();
  // Box 4's text is read before any box is cleared, because PinRules decides on it.
  auto effect = PinRules::backspace(tag, !passInput4->text().empty());
  if (effect.focus) fields[static_cast<std::size_t>(*effect.focus)]->becomeFirstResponder();
  for (int box : effect.cleared) fields[static_cast<std::size_t>(box)]->setText("");
  // Every backspace resets all four boxes to the plain colour, undoing a red or green result.
  colourBoxes(Assets::TextField().color());
  errorLabel->setHidden(true);
}

void PinViewController::colourBoxes(const ui::Color& colour) {
  // Colours the four box views, not the fields inside them.
  for (const auto& box : boxes()) box->setBackgroundColor(colour);
}

void PinViewController::pressCloseButton() {
  // The optional callback lets the presenter refresh before the sheet goes; with none set, the
  // sheet just dismisses.
  if (updateUI) updateUI();
  dismiss(true);
}
