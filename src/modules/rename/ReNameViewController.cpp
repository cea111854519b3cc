/*
 * Builds and runs the title sheet: a blurred band over the presenting screen and a rounded panel
 * with a title, a close button, one text field and a Done button, all placed by constraints. Edits
 * pass through ReNameRules before they reach the field, and each change decides again whether Done
 * is enabled. Done copies the text into the optional model and saves it, adding or renaming
 * through the data manager depending on state. It then tells the weakly held delegate and
 * dismisses.
 */
#include "modules/rename/ReNameViewController.hpp"

#include "modules/rename/ReNameRules.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Window.hpp"
#include "resources/Assets.hpp"
#include "resources/core/LocalizedStrings.hpp"

ReNameViewController::ReNameViewController(CoreDataManager& manager)
    : statusLabel(std::make_shared<ui::Label>()),
      closeButton(std::make_shared<ui::Button>()),
      contentView(std::make_shared<ui::CornerMaskedView>()),
      doneButton(std::make_shared<BlueButton>()),
      textFieldView(std::make_shared<ui::View>()),
      textField(std::make_shared<ui::TextField>()),
      lineView(std::make_shared<ui::View>()),
      blurView(std::make_shared<ui::BlurView>(ui::BlurStyle::Regular)),
      coreDataManager(manager) {
  doneButton->setTitle(LocalizedStrings::changeApp_Screen_button());
  // Presented over the current screen so the presenter stays visible behind the blur.
  modalPresentationStyle = ui::PresentationStyle::OverCurrentContext;
}

void ReNameViewController::viewDidLoad() { setup(); }

// If the sheet has no presenter, the blur is left without a source.
void ReNameViewController::viewWillAppear(bool) {
  // The blur shows the screen this sheet rises over.
  if (auto presenter = presentingViewController()) {
    auto navigation = presenter->navigationController();
    // The navigation controller's view is preferred, so the blur takes in the whole navigation
    // stack rather than only the presenter's own view.
    blurView->setBlurredView(navigation ? navigation->view() : presenter->view());
  }
}

void ReNameViewController::setup() {
  auto root = view();
  root->setBackgroundColor(ui::Color::clear());
  // The blur band and the panel follow the window's height.
  root->addSubview(blurView);
  blurView->setAlpha(1.0);
  blurView->makeConstraints([&root](ui::ConstraintMaker& make) {
    make.top().equalToSuperview();
    make.left().equalToSuperview();
    make.width().equalToSuperview();
    // The blur covers the top third of the root's height, and the panel starts at a quarter, so
    // the two overlap by a twelfth: at height 840 the blur spans 0 to 280 and the panel starts at
    // 210.
    make.height().equalTo(ui::heightOf(*root)).multipliedBy(1.0 / 3);
  });

  root->addSubview(contentView);
  contentView->setBackgroundColor(Assets::ContentViewColor().color());
  contentView->setCornerRadius(15);
  contentView->setMaskedCorners({true, true, false, false});
  contentView->makeConstraints([&root](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::heightOf(*root)).multipliedBy(0.25);
    make.bottom().equalToSuperview();
    make.leading().equalToSuperview();
    make.centerX().equalToSuperview();
  });

  contentView->addSubview(statusLabel);
  statusLabel->setText(LocalizedStrings::rename_screen_title());
  statusLabel->setFont(ui::Font::system(24, ui::FontWeight::Bold));
  statusLabel->makeConstraints([](ui::ConstraintMaker& make) {
    make.top().equalToSuperview().offset(15);
    make.leading().equalToSuperview().offset(25);
  });

  std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
  // Wraps a member action in a closure that holds the sheet weakly and does nothing once the sheet
  // is gone, so button actions never keep it alive.
  auto withSelf = [weakSelf](void (ReNameViewController::*action)()) {
    return [weakSelf, action] {
      if (auto self = std::static_pointer_cast<ReNameViewController>(weakSelf.lock())) ((*self).*action)();
    };
  };

  contentView->addSubview(closeButton);
  closeButton->setImage(Assets::loadImage("CloseButton"));
  closeButton->addAction(withSelf(&ReNameViewController::pressCloseButton));
  closeButton->makeConstraints([this](ui::ConstraintMaker& make) {
    make.centerY().equalTo(ui::centerYOf(statusLabel));
    make.trailing().equalToSuperview().offset(-15);
    make.width().equalTo(30);
    make.height().equalTo(30);
  });
  // The title runs up to the close button, so it is never cut short.
  statusLabel->makeConstraints([this](ui::ConstraintMaker& make) {
    // This is added only after the close button is in the hierarchy, because it is anchored to
    // that button's leading edge.
    make.trailing().equalTo(ui::leadingOf(closeButton)).offset(-10);
  });

  contentView->addSubview(lineView);
  lineView->setBackgroundColor(ui::Color::rgb(170, 170, 170));
  lineView->makeConstraints([this](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::bottomOf(statusLabel)).offset(15);
    make.height().equalTo(1);
    make.leading().equalToSuperview();
    make.centerX().equalToSuperview();
  });

  contentView->addSubview(textFieldView);
  textFieldView->setCornerRadius(12);
  textFieldView->setBackgroundColor(Assets::TextField().color());
  textFieldView->makeConstraints([this](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::bottomOf(lineView)).offset(45);
    make.leading().equalToSuperview().offset(25);
    make.centerX().equalToSuperview();
    make.height().equalTo(50);
  });

  textFieldView->addSubview(textField);
  // With no model the field starts empty.
  textField->setText(model ? model->title : std::string());
  // Routing the field's delegate here makes every typed or pasted edit go through
  // textFieldShouldChangeCharactersIn first.
  textField->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(
      std::static_pointer_cast<ReNameViewController>(shared_from_this()));
  // The raw pointer is only used after the sheet has been locked, and the sheet owns the field, so
  // the field is alive whenever the closure runs.
  ui::TextField* field = textField.get();
  textField->addEditingChangedAction([weakSelf, field] {
    if (auto self = std::static_pointer_cast<ReNameViewController>(weakSelf.lock())) self->textFieldDidChange(*field);
  });
  // The keyboard is raised as soon as the sheet is built.
  textField->becomeFirstResponder();
  textField->setFont(ui::Font::system(17));
  textField->makeConstraints([](ui::ConstraintMaker& make) {
    make.leading().equalToSuperview().offset(25);
    make.top().equalToSuperview();
    make.centerX().equalToSuperview();
    make.height().equalToSuperview();
  });

  contentView->addSubview(doneButton);
  doneButton->addAction(withSelf(&ReNameViewController::pressDoneButton));
  doneButton->makeConstraints([this](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::bottomOf(textFieldView)).offset(25);
    make.leading().equalToSuperview().offset(40);
    make.centerX().equalToSuperview();
    make.height().equalTo(55);
  });
}

void ReNameViewController::textFieldDidChange(ui::TextField& field) {
  // Done is decided again on each edit, so text that starts with a space turns it off and dims it
  // to half opacity.
  const bool enabled = ReNameRules::isDoneEnabled(field.text());
  doneButton->setEnabled(enabled);
  doneButton->setAlpha(enabled ? 1.0 : 0.5);
}

bool ReNameViewController::textFieldShouldChangeCharactersIn(ui::TextField& field, ui::TextRange range,
                                                             const std::string& replacement) {
  // The field's UTF-16 range is passed on as it is; a refused edit leaves the text unchanged.
  return ReNameRules::acceptsEdit(field.text(), range.location, range.length, replacement);
}

// Return only hides the keyboard; it never saves.
bool ReNameViewController::textFieldShouldReturn(ui::TextField& field) { return field.resignFirstResponder(); }

void ReNameViewController::pressDoneButton() {
  // With no model, save returns early and the sheet stays open.
  if (model) model->title = textField->text();
  save();
}

void ReNameViewController::pressCloseButton() { dismiss(true); }

void ReNameViewController::save() {
  if (!model) return;
  // The state decides between renaming a stored entry and adding a new one.
  if (state == State::saveChangeApp) coreDataManager.rename(*model);
  else coreDataManager.add(*model);
  // The delegate is told before dismissal, and skipped if it has already been released.
  if (auto target = delegate.lock()) target->didSaveApp();
  dismiss(true);
}
