/*
 * Maps the stored onboarding flag and the remote onboarding switch to one destination.
 */
#include "modules/splash/SplashRules.hpp"

SplashDestination SplashRules::destination(bool isOndord, bool newOnboardingEnabled) {
  if (isOndord) return SplashDestination::MainScreen;
  return newOnboardingEnabled ? SplashDestination::WelcomeTour : SplashDestination::FirstWelcome;
}
