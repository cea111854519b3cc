/*
 * Checks PinRules, the logic behind a four-box PIN screen: which edits a box accepts, where focus
 * goes after an edit or a backspace, and how PinMachine answers an entered code. Boxes are
 * identified by tags 0 to 3, and input is measured in UTF-16 units, as the text field reports it.
 * PinMachine keeps the first entry between the new-PIN and confirmation steps. It checks unlock
 * and switch-off codes against a stored verifier made by data::SecretVerifier.
 */
#include "modules/pin/PinRules.hpp"

#include <gtest/gtest.h>

#include "platform/data/SecretVerifier.hpp"

namespace {

using PinRules::Outcome;
using PinRules::PinMachine;

// A box holds at most one UTF-16 unit, so a second digit, a two-digit paste, or a character that
// needs two units is refused, while replacing or deleting the one digit is allowed.
TEST(PinInputRule, OneUnitPerBox) {
  struct Case {
    const char* what;
    std::string current;
    std::size_t location, length;
    std::string replacement;
    bool accepted;
  } cases[] = {
      {"digit into empty box", "", 0, 0, "1", true},
      {"digit into full box", "1", 1, 0, "2", false},
      {"paste of two into empty box", "", 0, 0, "12", false},
      {"replace the one digit", "1", 0, 1, "2", true},
      {"delete the one digit", "1", 0, 1, "", true},
      {"a character of two units", "", 0, 0, "\U0001F600", false},
      {"range past the end", "", 1, 0, "1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PinRules::acceptsInput(c.current, c.location, c.length, c.replacement), c.accepted) << c.what;
}

// Text in boxes 0 to 2 moves focus one box right, and text in box 3 completes the entry instead.
// Empty text, or a tag outside 0 to 3, moves nothing.
TEST(PinMoveOn, NextBoxThenEntered) {
  struct Case {
    int tag;
    std::string text;
    std::optional<int> focus;
    bool entered;
  } cases[] = {
      {0, "1", 1, false}, {1, "1", 2, false}, {2, "1", 3, false}, {3, "1", std::nullopt, true},
      {0, "", std::nullopt, false}, {3, "", std::nullopt, false}, {7, "1", std::nullopt, false},
  };
  for (const auto& c : cases) {
    auto move = PinRules::afterEdit(c.tag, c.text);
    EXPECT_EQ(move.focus, c.focus) << c.tag << " '" << c.text << "'";
    EXPECT_EQ(move.entered, c.entered) << c.tag << " '" << c.text << "'";
  }
}

TEST(PinStateMachine, EveryRowOfTheStateTable) {
  // Made once and reused by every row that needs a stored verifier.
  const auto verifier = data::SecretVerifier::make("1234");
  ASSERT_TRUE(verifier);
  struct Case {
    const char* what;
    PinState start;
    std::string firstEntry;  // passWord before the entry (confirmation only)
    std::string code;
    std::optional<std::string> stored;
    Outcome outcome;
    PinState after;
  } cases[] = {
      {"new PIN asks for confirmation", PinState::enterNewPasswor, "", "1234", std::nullopt, Outcome::askConfirmation,
       PinState::conformPassword},
      {"confirmation matches", PinState::conformPassword, "1234", "1234", std::nullopt, Outcome::newPasswordSet,
       PinState::conformPassword},
      {"confirmation differs", PinState::conformPassword, "1234", "4321", std::nullopt, Outcome::mismatch,
       PinState::conformPassword},
      {"unlock with the stored PIN", PinState::hasPassword, "", "1234", verifier, Outcome::unlocked, PinState::hasPassword},
      {"unlock with another PIN", PinState::hasPassword, "", "1235", verifier, Outcome::mismatch, PinState::hasPassword},
      {"unlock with nothing stored", PinState::hasPassword, "", "1234", std::nullopt, Outcome::mismatch,
       PinState::hasPassword},
      {"a stored clear PIN never unlocks", PinState::hasPassword, "", "1234", std::string("1234"), Outcome::mismatch,
       PinState::hasPassword},
      {"garbage never unlocks", PinState::hasPassword, "", "", std::string(""), Outcome::mismatch, PinState::hasPassword},
      {"switch off with the stored PIN", PinState::confirmToReset, "", "1234", verifier, Outcome::lockRemoved,
       PinState::confirmToReset},
      {"switch off with another PIN", PinState::confirmToReset, "", "0000", verifier, Outcome::mismatch,
       PinState::confirmToReset},
      {"a short code (a box skipped)", PinState::hasPassword, "", "4", verifier, Outcome::mismatch, PinState::hasPassword},
  };
  for (const auto& c : cases) {
    // The third value is leftover text, so a row passes only if the outcome does not depend on
    // what that member held before.
    PinMachine machine{c.start, c.firstEntry, "left over"};
    EXPECT_EQ(machine.passwordEntered(c.code, c.stored), c.outcome) << c.what;
    EXPECT_EQ(machine.state, c.after) << c.what;
  }
}

TEST(PinStateMachine, FirstEntryKeptAcrossAFailedConfirmation) {
  // A default machine starts in the new-PIN state, since the first code asks for confirmation.
  PinMachine machine;
  EXPECT_EQ(machine.passwordEntered("1234", std::nullopt), Outcome::askConfirmation);
  EXPECT_EQ(machine.passwordEntered("1299", std::nullopt), Outcome::mismatch);
  EXPECT_EQ(machine.passWord, "1234");
  // The failed code stays in confirmPassWord, but the state still waits for confirmation, so a
  // correct code on the next try sets the PIN.
  EXPECT_EQ(machine.confirmPassWord, "1299");
  EXPECT_EQ(machine.passwordEntered("1234", std::nullopt), Outcome::newPasswordSet);
}

TEST(PinBackspace, EveryRowOfTheTable) {
  struct Case {
    int tag;
    bool box4HasText;
    std::optional<int> focus;
    std::vector<int> cleared;
  } cases[] = {
      {0, false, 0, {}},
      {1, false, 0, {1, 0}},
      {2, false, 1, {2, 1}},
      {3, true, std::nullopt, {3}},
      {3, false, 2, {2}},
      {4, false, std::nullopt, {}},
      {-1, true, std::nullopt, {}},
  };
  for (const auto& c : cases) {
    auto effect = PinRules::backspace(c.tag, c.box4HasText);
    EXPECT_EQ(effect.focus, c.focus) << c.tag;
    EXPECT_EQ(effect.cleared, c.cleared) << c.tag;
  }
}

}  // namespace
