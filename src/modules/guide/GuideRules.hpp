#pragma once

// Offsets of the guide that depend on the main screen's height.
class GuideRules {
 public:
  GuideRules() = delete;

  // The back control sits right under the top on tall screens.
  static double backViewTopOffset(double screenHeight);
  static double continueButtonBottomInset(double screenHeight);
  // Vertical distance from one step's bottom to the next step's top.
  static constexpr double stepSpacing = 145;
};
