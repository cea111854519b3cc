/*
 * Maps screen height to the continue button's gap: 812 gives 70, 800 gives 30.
 */
#include "modules/welcome/WelcomeRules.hpp"

bool WelcomeRules::isTallScreen(double screenHeight) { return screenHeight > 800; }

double WelcomeRules::continueButtonBottomInset(double screenHeight) { return isTallScreen(screenHeight) ? 70 : 30; }
