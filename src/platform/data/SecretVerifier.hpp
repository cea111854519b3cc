#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace data {

// Keeps a secret (the PIN) as an Argon2id verifier, never in the clear.
class SecretVerifier {
 public:
  // The verifier text to store; absent if hashing failed (out of memory).
  static std::optional<std::string> make(std::string_view secret);
  // Whether `secret` matches `verifier`; a stored value that is not a
  // verifier (an old clear PIN, garbage) never matches.
  static bool verify(std::string_view verifier, std::string_view secret);
  // Whether `text` reads as a verifier at all, without checking any secret.
  static bool isVerifier(std::string_view text);
};

}  // namespace data
