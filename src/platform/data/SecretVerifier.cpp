/*
 * Wraps libsodium's password-hash string API. make hashes a secret into a self-describing verifier
 * string at the interactive cost limits, verify checks a secret against such a string, and
 * isVerifier only parses one. Each entry first runs a once-per-process sodium_init, and the two
 * checks copy the stored text into a NUL-terminated buffer.
 */
#include "platform/data/SecretVerifier.hpp"

#include <sodium.h>

#include <cstdio>
#include <cstdlib>

#include "platform/dispatch/Once.hpp"

namespace data {

namespace {

void initialise() {
  static dispatch::Once once;
  // Failure aborts, because none of the calls below can work without initialisation.
  once.run([] {
    if (sodium_init() < 0) {
      std::fprintf(stderr, "libsodium could not be initialised.\n");
      std::abort();
    }
  });
}

}  // namespace

std::optional<std::string> SecretVerifier::make(std::string_view secret) {
  initialise();
  // Sized for the longest verifier plus its NUL; crypto_pwhash_str writes a terminated string, so
  // the std::string built from it stops there.
  char verifier[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(verifier, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return std::nullopt;
  return std::string(verifier);
}

namespace {

// libsodium wants a NUL-terminated text that fits its buffer.
bool terminatedCopy(std::string_view verifier, char (&stored)[crypto_pwhash_STRBYTES]) {
  // At most STRBYTES-1 characters leave room for the NUL; an embedded NUL would cut the text short
  // as libsodium reads it.
  if (verifier.empty() || verifier.size() >= crypto_pwhash_STRBYTES || verifier.find('\0') != std::string_view::npos)
    return false;
  verifier.copy(stored, verifier.size());
  stored[verifier.size()] = '\0';
  return true;
}

}  // namespace

bool SecretVerifier::verify(std::string_view verifier, std::string_view secret) {
  initialise();
  char stored[crypto_pwhash_STRBYTES] = {};
  if (!terminatedCopy(verifier, stored)) return false;
  // Returns 0 only when the secret matches.
  return crypto_pwhash_str_verify(stored, secret.data(), secret.size()) == 0;
}

bool SecretVerifier::isVerifier(std::string_view text) {
  initialise();
  char stored[crypto_pwhash_STRBYTES] = {};
  if (!terminatedCopy(text, stored)) return false;
  // Parses the text's algorithm and parameters; -1 when it is none of libsodium's.
  return crypto_pwhash_str_needs_rehash(stored, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                        crypto_pwhash_MEMLIMIT_INTERACTIVE) >= 0;
}

}  // namespace data
