#pragma once
// Typing into the PIN sheet as a person on the number pad does: each digit
// goes into whichever box has the focus.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "modules/pin/PinViewController.hpp"

namespace pintest {

inline void typeWhereFocused(const std::shared_ptr<PinViewController>& pin, const std::string& digits) {
  for (char digit : digits) {
    bool typed = false;
    for (const auto& box : {pin->passInput1, pin->passInput2, pin->passInput3, pin->passInput4}) {
      if (!box->isFirstResponder()) continue;
      box->typeText(std::string(1, digit));
      typed = true;
      break;
    }
    ASSERT_TRUE(typed) << "no box has the focus";
  }
}

}  // namespace pintest
