/*
 * Holds the PIN sheet's rules with no view code: edit acceptance, focus movement, the state
 * machine for a completed four-digit entry, and backspace. Lengths are counted as UTF-16 units for
 * edit ranges and as code points for the one-character check after an edit.
 */
#include "modules/pin/PinRules.hpp"

#include <glib.h>

#include "platform/data/SecretVerifier.hpp"

namespace PinRules {

namespace {

std::size_t utf16Length(const std::string& text) {
  std::size_t units = 0;
  // Code points above 0xFFFF count as two units, since UTF-16 stores them as a surrogate pair.
  // Edit ranges are given in these units.
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) units += g_utf8_get_char(p) > 0xFFFF ? 2 : 1;
  return units;
}

}  // namespace

bool acceptsInput(const std::string& current, std::size_t location, std::size_t length, const std::string& replacement) {
  const std::size_t size = utf16Length(current);
  // Checking location first keeps size - location from wrapping below zero.
  if (location > size || length > size - location) return false;
  // The text after the edit is size - length + replacement. With "5" in the box, inserting "3" at
  // 1 gives 1 - 0 + 1 = 2 and is refused, while replacing range 0,1 with "3" gives 1 and is
  // accepted.
  return size - length + utf16Length(replacement) < 2;
}

MoveOn afterEdit(int tag, const std::string& text) {
  // One user-perceived character; a box never holds more than one unit.
  if (g_utf8_strlen(text.c_str(), -1) != 1) return {};
  if (tag >= 0 && tag < 3) return {tag + 1, false};
  if (tag == 3) return {std::nullopt, true};
  return {};
}

Outcome PinMachine::passwordEntered(const std::string& code, const std::optional<std::string>& storedVerifier) {
  // Cleared on every entry, so it holds a code only when the last entry was a confirmation.
  confirmPassWord.clear();
  auto matchesStored = [&] { return storedVerifier && data::SecretVerifier::verify(*storedVerifier, passWord); };
  switch (state) {
    case PinState::enterNewPasswor:
      passWord = code;
      state = PinState::conformPassword;
      return Outcome::askConfirmation;
    case PinState::conformPassword:
      confirmPassWord = code;
      // The state stays conformPassword whether or not the two codes match.
      return passWord == confirmPassWord ? Outcome::newPasswordSet : Outcome::mismatch;
    case PinState::hasPassword:
      passWord = code;
      return matchesStored() ? Outcome::unlocked : Outcome::mismatch;
    case PinState::confirmToReset:
      passWord = code;
      return matchesStored() ? Outcome::lockRemoved : Outcome::mismatch;
  }
  return Outcome::mismatch;
}

Backspace backspace(int tag, bool box4HasText) {
  switch (tag) {
    case 0: return {0, {}};
    case 1: return {0, {1, 0}};
    case 2: return {1, {2, 1}};
    // With a digit in box 4, only that box is emptied and focus stays. Otherwise focus moves back
    // to box 3, which is the box emptied.
    case 3: return box4HasText ? Backspace{std::nullopt, {3}} : Backspace{2, {2}};
    default: return {};
  }
}

}  // namespace PinRules
