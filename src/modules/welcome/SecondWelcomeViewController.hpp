#pragma once
#include "modules/welcome/WelcomePageViewController.hpp"

// The second welcome screen: the PIN that keeps the accounts private. It
// hides the navigation bar for the rest of onboarding.
class SecondWelcomeViewController : public WelcomePageViewController {
 public:
  SecondWelcomeViewController();

  void pressContinueButton() override;
};
