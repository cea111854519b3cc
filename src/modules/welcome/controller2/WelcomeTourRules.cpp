/*
 * Pure size, layout and paging decisions for the welcome tour, computed from window dimensions and
 * page indices without drawing.
 */
#include "modules/welcome/controller2/WelcomeTourRules.hpp"

#include <algorithm>

bool WelcomeTourRules::isPhoneIdiom(double width, double height) {
  const double shorter = std::min(width, height);
  const double longer = std::max(width, height);
  // For 375 by 667, the shorter side is 375 and 667 ≥ 562.5, so it counts as a phone; a zero side
  // never does.
  return shorter > 0 && shorter <= 500 && longer >= 1.5 * shorter;
}

bool WelcomeTourRules::isCompactPhone(double width, double height, bool phoneIdiom) {
  return phoneIdiom && std::max(width, height) == 667;
}

WelcomeTourRules::Metrics WelcomeTourRules::metrics(bool compactPhone) {
  if (compactPhone) return {50, 24, 14, 40};
  return {80, 32, 17, 10};
}

WelcomeTourRules::ContinueAction WelcomeTourRules::onContinue(const std::vector<int>& visiblePages, int itemCount) {
  using Kind = ContinueAction::Kind;
  // With 3 items, visible {1,2} makes 2 current and finishes, while {0,1} scrolls to 2.
  if (visiblePages.empty() || itemCount <= 0) return {Kind::Nothing, 0};
  const int current = visiblePages.back();
  if (current >= itemCount - 1) return {Kind::Finish, 0};
  return {Kind::ScrollTo, std::min(current + 1, itemCount - 1)};
}
