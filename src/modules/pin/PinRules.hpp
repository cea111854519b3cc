#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The PIN sheet's tasks. The names are the product's own.
enum class PinState { enterNewPasswor, conformPassword, hasPassword, confirmToReset };

// The PIN sheet's rules, kept apart from the screen: one character per box,
// moving on, what a completed entry does in each state, and backspace.
namespace PinRules {

// A box holds at most one UTF-16 unit after the edit; a range outside the
// text is refused.
bool acceptsInput(const std::string& current, std::size_t location, std::size_t length, const std::string& replacement);

// After an edit of box `tag` (0...3) leaving `text` in it: the box to focus
// next, or that the entry is complete (box 4), or nothing.
struct MoveOn {
  std::optional<int> focus;
  bool entered = false;
};
MoveOn afterEdit(int tag, const std::string& text);

// What a completed entry leads to.
enum class Outcome {
  askConfirmation,  // title "Confirm Password", boxes emptied, focus box 1
  newPasswordSet,   // boxes green, dismissed, verifier and "hasPassword" stored
  mismatch,         // boxes red, error shown
  unlocked,         // dismissed, nothing written
  lockRemoved,      // dismissed, "hasPassword" = false
};

// The sheet's memory between entries. `passWord` and `confirmPassWord` live
// only here, in memory; the store only ever sees a verifier.
struct PinMachine {
  PinState state = PinState::enterNewPasswor;
  std::string passWord;
  std::string confirmPassWord;

  // `code` is what the four boxes hold; `storedVerifier` is the stored
  // "passWord" (absent when none). A stored value that is not a verifier
  // never matches.
  Outcome passwordEntered(const std::string& code, const std::optional<std::string>& storedVerifier);
};

// Backspace in box `tag`: where the focus goes and which boxes are emptied,
// in order. Afterwards every box takes its plain colour and the error hides.
struct Backspace {
  std::optional<int> focus;
  std::vector<int> cleared;
};
Backspace backspace(int tag, bool box4HasText);

}  // namespace PinRules
