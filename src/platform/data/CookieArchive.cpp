#include "platform/data/CookieArchive.hpp"

#include <limits>

#include <nlohmann/json.hpp>

namespace data {

namespace {

using SameSite = web::HTTPCookie::SameSite;
using Json = nlohmann::json;

const char* sameSiteName(SameSite policy) {
  switch (policy) {
    case SameSite::none: return "none";
    case SameSite::lax: return "lax";
    case SameSite::strict: return "strict";
    case SameSite::unset: break;
  }
  return "unset";
}

std::optional<SameSite> sameSiteNamed(const std::string& name) {
  for (auto policy : {SameSite::unset, SameSite::none, SameSite::lax, SameSite::strict})
    if (name == sameSiteName(policy)) return policy;
  return std::nullopt;
}

bool readString(const Json& object, const char* key, std::string& out) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return false;
  out = found->get<std::string>();
  return true;
}

bool readBool(const Json& object, const char* key, bool& out) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_boolean()) return false;
  out = found->get<bool>();
  return true;
}

bool readExpires(const Json& object, std::optional<std::int64_t>& out) {
  auto found = object.find("expires");
  if (found == object.end()) return false;
  if (found->is_null()) {
    out.reset();
    return true;
  }
  if (found->is_number_unsigned()) {
    if (found->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return false;
    out = static_cast<std::int64_t>(found->get<std::uint64_t>());
    return true;
  }
  if (!found->is_number_integer()) return false;
  out = found->get<std::int64_t>();
  return true;
}

std::optional<web::HTTPCookie> cookieFrom(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  web::HTTPCookie cookie;
  std::string sameSite;
  if (!readString(object, "name", cookie.name) || !readString(object, "value", cookie.value) ||
      !readString(object, "domain", cookie.domain) || !readString(object, "path", cookie.path) ||
      !readExpires(object, cookie.expires) || !readBool(object, "secure", cookie.secure) ||
      !readBool(object, "httpOnly", cookie.httpOnly) || !readString(object, "sameSite", sameSite))
    return std::nullopt;
  auto policy = sameSiteNamed(sameSite);
  if (!policy) return std::nullopt;
  cookie.sameSite = *policy;
  return cookie;
}

}  // namespace

std::optional<UserDefaults::Data> CookieArchive::encode(const std::vector<web::HTTPCookie>& cookies) {
  Json list = Json::array();
  for (const auto& cookie : cookies) {
    list.push_back({{"name", cookie.name},
                    {"value", cookie.value},
                    {"domain", cookie.domain},
                    {"path", cookie.path},
                    {"expires", cookie.expires ? Json(*cookie.expires) : Json(nullptr)},
                    {"secure", cookie.secure},
                    {"httpOnly", cookie.httpOnly},
                    {"sameSite", sameSiteName(cookie.sameSite)}});
  }
  std::string text;
  try {
    text = list.dump();
  } catch (const Json::exception&) {
    return std::nullopt;  // text that is not UTF-8 has no JSON form
  }
  return UserDefaults::Data(text.begin(), text.end());
}

std::vector<web::HTTPCookie> CookieArchive::decode(const UserDefaults::Data& bytes) {
  return decode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<web::HTTPCookie> CookieArchive::decode(std::string_view bytes) {
  Json list = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  if (!list.is_array()) return {};
  std::vector<web::HTTPCookie> cookies;
  cookies.reserve(list.size());
  // One bad element means the archive is not ours: all or nothing.
  for (const auto& element : list) {
    auto cookie = cookieFrom(element);
    if (!cookie) return {};
    cookies.push_back(std::move(*cookie));
  }
  return cookies;
}

}  // namespace data
