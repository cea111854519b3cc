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

// Reads the archive straight into cookies, without building the document
// first: an entry's cookies are read while a person waits for its page.
// Reads what the document would give: an array of objects, each with every
// property below in its type (a repeated key counts as its last value), and
// any other keys, whatever they hold, passed over.
class ArchiveReader : public nlohmann::json_sax<Json> {
 public:
  std::vector<web::HTTPCookie> cookies;

  bool null() override { return scalar(Kind::null, {}); }
  bool boolean(bool value) override {
    Scalar scalar;
    scalar.flag = value;
    return this->scalar(Kind::boolean, scalar);
  }
  bool number_integer(number_integer_t value) override {
    Scalar scalar;
    scalar.integer = value;
    return this->scalar(Kind::integer, scalar);
  }
  bool number_unsigned(number_unsigned_t value) override {
    if (value > static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
      return this->scalar(Kind::other, {});
    Scalar scalar;
    scalar.integer = static_cast<std::int64_t>(value);
    return this->scalar(Kind::integer, scalar);
  }
  bool number_float(number_float_t, const string_t&) override { return scalar(Kind::other, {}); }
  bool binary(binary_t&) override { return scalar(Kind::other, {}); }
  bool string(string_t& value) override {
    Scalar scalar;
    scalar.text = &value;
    return this->scalar(Kind::text, scalar);
  }

  bool start_object(std::size_t) override {
    if (depth_ == 0) return false;  // the archive is a list
    if (depth_ == 1) {
      current_ = {};
      valid_ = 0;
      ++depth_;
      return true;
    }
    return nest();
  }
  bool start_array(std::size_t) override {
    if (depth_ == 0) {
      ++depth_;
      return true;
    }
    if (depth_ == 1) return false;  // a list inside the list is no cookie
    return nest();
  }
  bool key(string_t& name) override {
    if (depth_ == 2) field_ = fieldNamed(name);
    return true;
  }
  bool end_object() override {
    if (--depth_ != 1) return true;
    if (valid_ != kAllFields) return false;
    cookies.push_back(std::move(current_));
    return true;
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  enum class Kind { null, boolean, integer, text, other };
  struct Scalar {
    bool flag = false;
    std::int64_t integer = 0;
    string_t* text = nullptr;
  };
  enum Field { kName, kValue, kDomain, kPath, kExpires, kSecure, kHttpOnly, kSameSite, kOther };
  static constexpr unsigned kAllFields = (1u << kOther) - 1;

  static Field fieldNamed(const std::string& name) {
    static const char* const names[] = {"name", "value", "domain", "path", "expires", "secure", "httpOnly", "sameSite"};
    for (int field = kName; field < kOther; ++field)
      if (name == names[field]) return static_cast<Field>(field);
    return kOther;
  }

  // A list or an object as the value of a key: no property holds one, so
  // the key it belongs to no longer has a value of its type.
  bool nest() {
    if (depth_ == 2) valid_ &= ~(1u << field_);
    ++depth_;
    return true;
  }

  bool scalar(Kind kind, Scalar value) {
    if (depth_ == 0 || depth_ == 1) return false;  // not a list of objects
    if (depth_ > 2 || field_ == kOther) return true;  // inside a key passed over
    bool ok = false;
    switch (field_) {
      case kName: ok = take(kind, value, current_.name); break;
      case kValue: ok = take(kind, value, current_.value); break;
      case kDomain: ok = take(kind, value, current_.domain); break;
      case kPath: ok = take(kind, value, current_.path); break;
      case kExpires:
        ok = kind == Kind::null || kind == Kind::integer;
        if (kind == Kind::null) current_.expires.reset();
        else if (ok) current_.expires = value.integer;
        break;
      case kSecure:
        ok = kind == Kind::boolean;
        current_.secure = value.flag;
        break;
      case kHttpOnly:
        ok = kind == Kind::boolean;
        current_.httpOnly = value.flag;
        break;
      case kSameSite: {
        std::optional<SameSite> policy;
        if (kind == Kind::text) policy = sameSiteNamed(*value.text);
        ok = policy.has_value();
        if (ok) current_.sameSite = *policy;
        break;
      }
      case kOther: break;
    }
    if (ok) valid_ |= 1u << field_;
    else valid_ &= ~(1u << field_);
    return true;
  }

  static bool take(Kind kind, Scalar value, std::string& out) {
    if (kind != Kind::text) return false;
    out = std::move(*value.text);
    return true;
  }

  int depth_ = 0;
  web::HTTPCookie current_;
  unsigned valid_ = 0;
  Field field_ = kOther;
};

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
  // One bad element means the archive is not ours: all or nothing.
  ArchiveReader reader;
  if (!Json::sax_parse(bytes.begin(), bytes.end(), &reader)) return {};
  return std::move(reader.cookies);
}

}  // namespace data
