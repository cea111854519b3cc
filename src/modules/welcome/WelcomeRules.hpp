#pragma once

// Sizes of the welcome screens that depend on the main screen's height.
class WelcomeRules {
 public:
  WelcomeRules() = delete;

  // Phones with a notch and taller windows: strictly more than 800 points.
  static bool isTallScreen(double screenHeight);
  // Gap between the continue button and the bottom edge.
  static double continueButtonBottomInset(double screenHeight);
};
