/*
 * Checks ReNameRules, which guards the rename field: Done is enabled depending on the first
 * character, and an edit is refused if the name would exceed 20 user-perceived characters. Edit
 * ranges arrive as UTF-16 offsets, so units mirrors that count for building cases. The multi-unit
 * clusters kFamily and kFlag make unit counts and character counts differ.
 */
#include "modules/rename/ReNameRules.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using ReNameRules::acceptsEdit;
using ReNameRules::isDoneEnabled;

std::string repeat(const std::string& unit, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

// UTF-16 length, as the field reports ranges.
std::size_t units(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) {
    // Continuation bytes are skipped and lead bytes of four-byte sequences count two units. For
    // kFamily, three four-byte emoji give 6 and two three-byte joiners give 2, so 8 in all.
    if ((c & 0xC0) != 0x80) n += (c >= 0xF0) ? 2 : 1;
  }
  return n;
}

const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one character, 8 units
const std::string kFlag = "\U0001F1FA\U0001F1E6";                          // one character, 4 units

TEST(ReNameDoneRule, FollowsTheFirstCharacter) {
  struct Case {
    std::optional<std::string> text;
    bool enabled;
  } cases[] = {
      {std::nullopt, false},   {"", false},           {" ", false},       {" WhatsApp", false},
      {"WhatsApp", true},      {"\tWhatsApp", true},  {"\u00A0Work", true}, {"My work  app", true},
      {"trailing ", true},     {"a", true},
  };
  for (const auto& c : cases) EXPECT_EQ(isDoneEnabled(c.text), c.enabled) << (c.text ? "'" + *c.text + "'" : "absent");
}

TEST(ReNameLengthRule, CountsUserPerceivedCharacters) {
  const std::string twenty = repeat("a", 20);
  struct Case {
    const char* what;
    std::string current;
    std::size_t location, length;
    std::string replacement;
    bool accepted;
  } cases[] = {
      {"19 + 1 ASCII", repeat("a", 19), 19, 0, "b", true},
      {"20 + 1 ASCII", twenty, 20, 0, "b", false},
      {"delete one of 20", twenty, 19, 1, "", true},
      {"replace one of 20", twenty, 0, 1, "z", true},
      {"paste making 21 is refused whole", repeat("a", 15), 15, 0, "123456", false},
      {"paste making 20", repeat("a", 15), 15, 0, "12345", true},
      {"19 families + 1", repeat(kFamily, 19), units(repeat(kFamily, 19)), 0, kFamily, true},
      {"20 families + 1", repeat(kFamily, 20), units(repeat(kFamily, 20)), 0, kFamily, false},
      {"20 flags + 1", repeat(kFlag, 20), units(repeat(kFlag, 20)), 0, kFlag, false},
      {"19 flags + 1", repeat(kFlag, 19), units(repeat(kFlag, 19)), 0, kFlag, true},
      {"range past the end", "abc", 2, 2, "", false},
      {"insertion past the end", "abc", 4, 0, "d", false},
      {"start inside a family", kFamily + "a", 2, 0, "x", false},
      {"end inside a flag", kFlag, 0, 2, "", false},
      {"whole flag", kFlag, 0, 4, "", true},
      {"empty field, first letter", "", 0, 0, "W", true},
      {"huge length does not wrap", "abc", 1, static_cast<std::size_t>(-1), "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(acceptsEdit(c.current, c.location, c.length, c.replacement), c.accepted) << c.what;
}

TEST(ReNameLengthRule, CharacterCountOfClusters) {
  // Three family clusters, one flag and an e with a combining accent count as 3 + 1 + 1 = 5
  // characters.
  EXPECT_EQ(ReNameRules::characterCount(repeat(kFamily, 3) + kFlag + "e\u0301"), 5u);
}

}  // namespace
