#pragma once
#include <optional>
#include <vector>

// What the welcome tour decides without drawing anything.
class WelcomeTourRules {
 public:
  WelcomeTourRules() = delete;

  // A desktop has no device idiom: the window counts as a phone when it is
  // phone-shaped, its shorter side at most 500 points and its longer side at
  // least one and a half times the shorter.
  static bool isPhoneIdiom(double width, double height);
  // The small-phone layout: the longer side is exactly 667 points on a phone.
  static bool isCompactPhone(double width, double height, bool phoneIdiom);

  struct Metrics {
    double continueButtonBottomInset;
    double titleFontSize;
    double infoFontSize;
    // How far the title reaches up over the lower edge of the picture.
    double titleOverlap;
    bool operator==(const Metrics&) const = default;
  };
  static Metrics metrics(bool compactPhone);

  // What a press on continue does.
  struct ContinueAction {
    enum class Kind { Nothing, ScrollTo, Finish };
    Kind kind = Kind::Nothing;
    int target = 0;  // the page to bring in, for ScrollTo
    bool operator==(const ContinueAction&) const = default;
  };
  // visiblePages: indices of the pages in view, in ascending order; the last
  // one counts as the current page.
  static ContinueAction onContinue(const std::vector<int>& visiblePages, int itemCount);

  // Right to left: the strip is drawn mirrored and each page mirrored back.
  static bool mirrorsStrip(bool rightToLeft) { return rightToLeft; }
  static bool mirrorsPageContent(bool rightToLeft) { return rightToLeft; }
  // Texts align to the side they start from.
  enum class Alignment { Left, Right };
  static Alignment textAlignment(bool rightToLeft) { return rightToLeft ? Alignment::Right : Alignment::Left; }
};
