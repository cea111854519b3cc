#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "custom_elements/CustomTextFields.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/pin/PinRules.hpp"
#include "platform/ui/BlurView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CornerMaskedView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/StackView.hpp"
#include "platform/ui/ViewController.hpp"

// The PIN sheet: sets and confirms a new PIN, unlocks, or confirms the PIN
// before the lock is switched off. Presented over the current screen.
class PinViewController : public ui::ViewController, public ui::TextFieldDelegate, public CustomTextFieldsDelegate {
 public:
  using State = PinState;

  explicit PinViewController(UserDefaultsManager& userDefaults = UserDefaultsManager::shared());

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setup();
  void setupInputs();
  void setupErrorLabel();
  void prepareConfirmation();
  void checkNewPassword();
  void checkPassword();
  void checkPasswordToReset();
  void passwordEntered();
  void textFieldDidChange(ui::TextField& field);
  void pressCloseButton();

  bool textFieldShouldChangeCharactersIn(ui::TextField& field, ui::TextRange range,
                                         const std::string& replacement) override;
  void didDeleteBackward(int tag) override;

  const std::shared_ptr<CustomTextFields> passInput1, passInput2, passInput3, passInput4;
  const std::shared_ptr<ui::View> viewInput1, viewInput2, viewInput3, viewInput4;
  const std::shared_ptr<ui::StackView> stackView;
  const std::shared_ptr<ui::Label> statusLabel;
  const std::shared_ptr<ui::Button> closeButton;
  const std::shared_ptr<ui::CornerMaskedView> contentView;
  const std::shared_ptr<ui::View> lineView;
  const std::shared_ptr<ui::Label> errorLabel;
  const std::shared_ptr<ui::BlurView> blurView;

  std::function<void()> updateUI;
  State state = State::enterNewPasswor;
  UserDefaultsManager& userDefaults;

  // The first entry and the confirmation, in memory only.
  const std::string& passWord() const { return machine_.passWord; }
  const std::string& confirmPassWord() const { return machine_.confirmPassWord; }

 private:
  std::array<std::shared_ptr<CustomTextFields>, 4> inputs() const;
  std::array<std::shared_ptr<ui::View>, 4> boxes() const;
  void colourBoxes(const ui::Color& colour);
  void storeNewPassword();

  PinRules::PinMachine machine_;
  // What the last completed entry came to; the check steps act on it.
  PinRules::Outcome outcome_ = PinRules::Outcome::mismatch;
};
