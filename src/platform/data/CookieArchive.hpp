#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/data/UserDefaults.hpp"
#include "platform/web/HTTPCookie.hpp"

namespace data {

// An ordered list of cookies as bytes: a JSON array with every property of
// every cookie.
class CookieArchive {
 public:
  // Absent when the list cannot be written (text that is not UTF-8).
  static std::optional<UserDefaults::Data> encode(const std::vector<web::HTTPCookie>& cookies);
  // Anything that is not such an archive gives the empty list.
  static std::vector<web::HTTPCookie> decode(const UserDefaults::Data& bytes);
  static std::vector<web::HTTPCookie> decode(std::string_view bytes);
};

}  // namespace data
