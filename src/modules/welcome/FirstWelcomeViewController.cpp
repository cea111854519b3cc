#include "modules/welcome/FirstWelcomeViewController.hpp"

#include "modules/welcome/SecondWelcomeViewController.hpp"
#include "resources/core/LocalizedStrings.hpp"

FirstWelcomeViewController::FirstWelcomeViewController()
    : WelcomePageViewController({"firstBackgraundImage", LocalizedStrings::first_welcome_screen_title(),
                                 LocalizedStrings::first_welcome_screen_subTitle(),
                                 LocalizedStrings::first_welcome_screen_button(), false}) {
  // Below it lies only the splash screen, which has done its routing and
  // would leave the user on the logo: the way on is forward.
  hidesBackButton = true;
}

void FirstWelcomeViewController::pressContinueButton() { push(std::make_shared<SecondWelcomeViewController>()); }
