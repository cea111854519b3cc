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
};

}  // namespace ui
