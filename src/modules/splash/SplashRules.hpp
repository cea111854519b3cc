#pragma once

// Where the splash screen sends the user once the remote configuration is in.
enum class SplashDestination { MainScreen, WelcomeTour, FirstWelcome };

class SplashRules {
 public:
  SplashRules() = delete;

  // Onboarding done goes straight to the main screen, whatever the flag;
  // otherwise the flag picks the tour or the two welcome screens.
  static SplashDestination destination(bool isOndord, bool newOnboardingEnabled);
};
