/*
 * Fills the shared welcome page with the second screen's picture and texts, and on continue pushes
 * the guide onto the navigation stack.
 */
#include "modules/welcome/SecondWelcomeViewController.hpp"

#include "modules/guide/GuideViewController.hpp"
#include "resources/core/LocalizedStrings.hpp"

// The final true asks setup to hide the navigation bar, animated.
SecondWelcomeViewController::SecondWelcomeViewController()
    : WelcomePageViewController({"secondBackgraundImage", LocalizedStrings::second_welcome_screen_title(),
                                 LocalizedStrings::second_welcome_screen_subTitle(),
                                 LocalizedStrings::second_welcome_screen_button(), true}) {}

// The guide keeps its continue button, which ends onboarding.
void SecondWelcomeViewController::pressContinueButton() { push(std::make_shared<GuideViewController>()); }
