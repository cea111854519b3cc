#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace web {

// One cookie as the shared network session knows it. A plain value: the web
// layer converts to and from SoupCookie, the data layer archives it.
struct HTTPCookie {
  // The same-site attribute; `unset` when the server sent none.
  enum class SameSite { unset, none, lax, strict };

  std::string name;
  std::string value;
  // Kept exactly as the session gives it: a leading '.' marks a domain cookie,
  // no dot a host-only one.
  std::string domain;
  std::string path;
  // Whole seconds since the epoch (UTC); absent for a session cookie.
  std::optional<std::int64_t> expires;
  bool secure = false;
  bool httpOnly = false;
  SameSite sameSite = SameSite::unset;

  bool isHostOnly() const { return domain.empty() || domain.front() != '.'; }
  bool isSessionCookie() const { return !expires.has_value(); }

  bool operator==(const HTTPCookie&) const = default;
};

}  // namespace web
