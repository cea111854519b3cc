/*
 * Checks that SecretVerifier::make turns a PIN into a verifier string that starts with
 * "$argon2id$" and never contains the PIN. It also checks that verify accepts only the exact PIN,
 * and only against a well-formed verifier.
 */
#include <gtest/gtest.h>

#include "platform/data/SecretVerifier.hpp"

using data::SecretVerifier;

TEST(SecretVerifier, AVerifierMatchesOnlyItsSecretAndHidesIt) {
  auto verifier = SecretVerifier::make("1234");
  ASSERT_TRUE(verifier);
  EXPECT_EQ(verifier->rfind("$argon2id$", 0), 0u) << *verifier;
  EXPECT_EQ(verifier->find("1234"), std::string::npos);
  EXPECT_TRUE(SecretVerifier::verify(*verifier, "1234"));
  // Near misses include one digit changed, one digit short, one digit extra, empty and reversed.
  for (auto wrong : {"1235", "123", "12345", "", "4321"}) EXPECT_FALSE(SecretVerifier::verify(*verifier, wrong)) << wrong;
  // Salted: the same PIN twice gives two different verifiers.
  EXPECT_NE(SecretVerifier::make("1234"), verifier);
}

TEST(SecretVerifier, StoredValuesThatAreNotVerifiersNeverMatch) {
  auto verifier = *SecretVerifier::make("0000");
  const std::vector<std::string> stored = {
      "0000",  // a PIN kept in the clear by an older build
      "",
      "$argon2id$",
      verifier.substr(0, verifier.size() - 5),
      verifier + std::string("\0", 1) + "x",
      std::string(300, 'a'),
  };
  // Each value is checked against the PIN it holds or was made from, so a match could only come
  // from treating a malformed value as a valid verifier.
  for (const auto& value : stored) EXPECT_FALSE(SecretVerifier::verify(value, "0000")) << value;
}
