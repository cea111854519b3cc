/*
 * Derives the guide's screen-height offsets from the welcome screen's rules: the back control
 * moves up on tall screens, and the button inset is reused.
 */
#include "modules/guide/GuideRules.hpp"

#include "modules/welcome/WelcomeRules.hpp"

double GuideRules::backViewTopOffset(double screenHeight) { return WelcomeRules::isTallScreen(screenHeight) ? 0 : 10; }

double GuideRules::continueButtonBottomInset(double screenHeight) {
  return WelcomeRules::continueButtonBottomInset(screenHeight);
}
