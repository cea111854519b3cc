#pragma once
#include <memory>

#include "modules/guide/Layoutable.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class Label;
}
class BackView;
class BlueButton;
class GuideStepView;
class UserDefaultsManager;

// How the product is used, in three steps. At the end of onboarding it has a
// continue button that opens the main screen to set a PIN; opened from
// settings it has a back control instead.
class GuideViewController : public ui::ViewController, public Layoutable {
 public:
  GuideViewController();
  // For tests: defaults of their own.
  explicit GuideViewController(UserDefaultsManager& userDefaults);

  void viewDidLoad() override;
  void addSubviews() override;
  void setupConstraints() override;
  void configureViews() override;
  void setup();
  void pressContinueButton();

  const std::shared_ptr<ui::Label> titleLabel;
  const std::shared_ptr<BlueButton> continueButton;
  const std::shared_ptr<BackView> backView;
  const std::shared_ptr<GuideStepView> stepView1;
  const std::shared_ptr<GuideStepView> stepView2;
  const std::shared_ptr<GuideStepView> stepView3;
  // Set by the opener before the screen is shown; read once when it loads.
  bool hasContinueButton = true;
  UserDefaultsManager& userDefaults;
};
