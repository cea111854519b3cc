#pragma once
#include "modules/welcome/WelcomePageViewController.hpp"

// The first of the two welcome screens: several accounts in one app.
class FirstWelcomeViewController : public WelcomePageViewController {
 public:
  FirstWelcomeViewController();

  void pressContinueButton() override;
};
