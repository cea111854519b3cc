/*
 * Tests the archive that encodes a list of HTTP cookies to bytes and decodes it back. A round trip
 * must keep every property and the order, and encoding fails on text that is not UTF-8. Decoding
 * is all or nothing: any input that is not a list of complete, well-typed cookie objects yields an
 * empty list, even if some entries are good. Keys that are no cookie property are skipped, and a
 * repeated key counts as its last value.
 */
#include <gtest/gtest.h>

#include "platform/data/CookieArchive.hpp"

using data::CookieArchive;
using web::HTTPCookie;

namespace {

// Covers each SameSite value, domains with and without a leading dot, expiry present, absent,
// negative and zero, and values with separators, emoji and accented letters.
std::vector<HTTPCookie> sampleCookies() {
  return {
      {"SID", "abc=def; x", ".example.com", "/", 1893456000, true, true, HTTPCookie::SameSite::lax},
      {"host", "", "www.example.com", "/app", std::nullopt, false, false, HTTPCookie::SameSite::unset},
      {"s", "ünïcødé 😀", "a.test", "/", -1, true, false, HTTPCookie::SameSite::strict},
      {"n", "v", "b.test", "/p/q", 0, false, true, HTTPCookie::SameSite::none},
  };
}

TEST(CookieArchive, RoundTripKeepsEveryPropertyAndOrder) {
  const auto cookies = sampleCookies();
  auto archive = CookieArchive::encode(cookies);
  ASSERT_TRUE(archive);
  const auto back = CookieArchive::decode(*archive);
  EXPECT_EQ(back, cookies);
  // The test expects the dotted domain to read as not host-only, and the undotted one with no
  // expiry as a host-only session cookie.
  EXPECT_TRUE(back[0].expires && !back[0].isHostOnly());
  EXPECT_TRUE(back[1].isSessionCookie() && back[1].isHostOnly());

  auto reversed = cookies;
  std::reverse(reversed.begin(), reversed.end());
  // A reversed list must come back reversed, so decoding keeps the stored order rather than
  // sorting it.
  EXPECT_EQ(CookieArchive::decode(*CookieArchive::encode(reversed)), reversed);
}

TEST(CookieArchive, EmptyListRoundTrips) {
  auto archive = CookieArchive::encode({});
  ASSERT_TRUE(archive);
  // Even no cookies encode to non-empty bytes, which decode to an empty list.
  EXPECT_FALSE(archive->empty());
  EXPECT_TRUE(CookieArchive::decode(*archive).empty());
}

TEST(CookieArchive, TextThatIsNotUtf8CannotBeArchived) {
  auto cookies = sampleCookies();
  // This two-byte value is not valid UTF-8, so encoding the whole list fails, not just this
  // cookie.
  cookies[1].value = "\xc3\x28";
  EXPECT_FALSE(CookieArchive::encode(cookies));
}

TEST(CookieArchive, AnythingMalformedDecodesToTheEmptyList) {
  const std::string good =
      R"({"name":"a","value":"b","domain":"c","path":"/","expires":null,"secure":false,"httpOnly":false,"sameSite":"lax"})";
  // Swaps one property of the valid cookie for a JSON value of the wrong kind and wraps the result
  // in a one-element list.
  const auto withField = [&](const std::string& field, const std::string& value) {
    auto json = nlohmann::json::parse(good);
    json[field] = nlohmann::json::parse(value);
    return "[" + json.dump() + "]";
  };
  // Without this guard, a broken fixture would make every case below pass for the wrong reason.
  ASSERT_EQ(CookieArchive::decode("[" + good + "]").size(), 1u) << "the fixture itself must be valid";

  // "one good one bad" pins the all-or-nothing rule; "expires too large" is 2^64-1, beyond any
  // signed 64-bit time.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty bytes", ""},
      {"plain text", "hello"},
      {"a number", "42"},
      {"an object", good},
      {"truncated", ("[" + good + "]").substr(0, 40)},
      {"binary", std::string("\x00\xff\x10\x80", 4)},
      {"a list of numbers", "[1,2]"},
      {"one good one bad", "[" + good + ",{}]"},
      {"name a number", withField("name", "1")},
      {"expires as text", withField("expires", "\"2030\"")},
      {"expires fractional", withField("expires", "1.5")},
      {"expires too large", withField("expires", "18446744073709551615")},
      {"secure as text", withField("secure", "\"true\"")},
      {"name an object", withField("name", R"({"name":"a"})")},
      {"expires a list", withField("expires", "[1]")},
      {"a list inside the list", "[[" + good + "]]"},
      {"unknown same-site", withField("sameSite", "\"sometimes\"")},
      {"missing field", [&] {
         auto json = nlohmann::json::parse(good);
         json.erase("path");
         return "[" + json.dump() + "]";
       }()},
  };
  for (const auto& [label, bytes] : cases) EXPECT_TRUE(CookieArchive::decode(bytes).empty()) << label;
}

TEST(CookieArchive, KeysOfNoPropertyArePassedOverWhateverTheyHold) {
  const std::string cookie =
      R"({"extra":{"name":1,"list":[{"path":2},[]]},"name":"a","value":"b","domain":"c","path":"/",)"
      R"("expires":-5,"secure":true,"httpOnly":false,"sameSite":"strict","more":[null,{"x":[1]}]})";
  // Two identical cookies decode to two entries, so duplicates are not merged.
  const auto cookies = CookieArchive::decode("[" + cookie + "," + cookie + "]");
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[1], (HTTPCookie{"a", "b", "c", "/", -5, true, false, HTTPCookie::SameSite::strict}));
}

TEST(CookieArchive, ARepeatedPropertyCountsAsItsLastValue) {
  const std::string rest = R"("domain":"c","path":"/","expires":null,"secure":false,"httpOnly":false,"sameSite":"lax")";
  const auto cookies = CookieArchive::decode(R"([{"name":1,"name":"last","value":"b",)" + rest + "}]");
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].name, "last");
  // Only the last "name" is type-checked: a number before the text is accepted, and a number after
  // it makes the list empty.
  EXPECT_TRUE(CookieArchive::decode(R"([{"name":"first","name":1,"value":"b",)" + rest + "}]").empty());
}

}  // namespace
