/*
 * Declares the title sheet controller, which edits the title of an optional AppModel and stores it
 * through a CoreDataManager, either as a new entry or as a rename, depending on state. It is also
 * its text field's delegate, so edits can be checked before they are applied.
 */
#pragma once
#include <memory>
#include <optional>

#include "custom_elements/BlueButton.hpp"
#include "managers/AppModel.hpp"
#include "managers/CoreDataManager.hpp"
#include "modules/rename/ReNameViewControllerDelegate.hpp"
#include "platform/ui/BlurView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CornerMaskedView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"

// The title sheet: names a new entry (saveNewApp) or renames a stored one
// (saveChangeApp). Titles are non-empty, do not start with a space and have
// at most 20 characters.
class ReNameViewController : public ui::ViewController, public ui::TextFieldDelegate {
 public:
  // saveNewApp adds the model and saveChangeApp renames the stored one; saveNewApp is the default.
  enum class State { saveNewApp, saveChangeApp };

  // The manager is held by reference, so it must outlive the sheet.
  explicit ReNameViewController(CoreDataManager& coreDataManager = CoreDataManager::shared());

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  virtual void setup();
  virtual void textFieldDidChange(ui::TextField& field);
  virtual void pressDoneButton();
  virtual void pressCloseButton();
  virtual void save();

  bool textFieldShouldChangeCharactersIn(ui::TextField& field, ui::TextRange range,
                                         const std::string& replacement) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

  const std::shared_ptr<ui::Label> statusLabel;
  const std::shared_ptr<ui::Button> closeButton;
  const std::shared_ptr<ui::CornerMaskedView> contentView;
  const std::shared_ptr<BlueButton> doneButton;
  const std::shared_ptr<ui::View> textFieldView;
  const std::shared_ptr<ui::TextField> textField;
  const std::shared_ptr<ui::View> lineView;
  const std::shared_ptr<ui::BlurView> blurView;
  CoreDataManager& coreDataManager;

  // Without a model, Done neither saves nor dismisses.
  std::optional<AppModel> model;
  State state = State::saveNewApp;
  std::weak_ptr<ReNameViewControllerDelegate> delegate;
};
