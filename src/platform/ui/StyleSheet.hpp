#pragma once
#include <string>

namespace ui {

// The looks the views set in code (colours, fonts, corners...), as one
// style sheet for the whole display: each distinct rule is written once,
// under a class of its own, and every widget that looks alike wears that
// class. A style provider per widget would cost a parsed sheet and a
// provider lookup per widget at every restyle.
class StyleSheet {
 public:
  // The class that gives a widget `declarations` (nothing when they are
  // blank); `state` narrows the rule, e.g. ":checked".
  static std::string classFor(const std::string& declarations, const std::string& state = "");

  // The keyboard focus ring, one look for every control: a dark ring that
  // stands out (better than 3:1) against the light screens, the white rows and
  // the blue buttons alike. Drawn on the control's own edge, inside it, so a
  // scrolling list never cuts it off, and only while the window shows focus.
  static constexpr double kFocusRingWidth = 3;
  static constexpr int kFocusRingRed = 10, kFocusRingGreen = 25, kFocusRingBlue = 60;
  // The class that draws the ring on a widget whose own box (and corner
  // radius) is the control's shape: buttons, switches. Containers draw it
  // themselves, round what they show (see View).
  static std::string focusRingClass();
};

}  // namespace ui
