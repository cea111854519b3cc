/*
 * Tests the codec that carries a web page's local storage, pairs of UTF-16 key and value, between
 * three forms: a JSON dictionary kept in the defaults, an ASCII-only script literal for the page,
 * and the JSON the engine writes when storage is captured. The readers return a result that holds
 * either the storage or an error text. The tests demand exact round trips, including lone
 * surrogates that UTF-8 cannot carry, check the wording of each failure, and require that very
 * deep nesting fails with an error instead of a crash.
 */
#include "platform/data/LocalStorageCodec.hpp"

#include <gtest/gtest.h>

#include <string>

using data::LocalStorage;
using data::LocalStorageCodec;

namespace {

// Builds UTF-16 test text from UTF-8 literals, so non-ASCII cases can be written as byte escapes.
std::u16string u16(const char* utf8) { return LocalStorageCodec::fromUTF8(utf8); }

struct Stored {
  const char* name;
  LocalStorage storage;
};

void PrintTo(const Stored& stored, std::ostream* out) { *out << stored.name; }

class LocalStorageCodecRoundTripTest : public ::testing::TestWithParam<Stored> {};

// Saved the way the defaults keep a dictionary (as JSON text) and read back.
TEST_P(LocalStorageCodecRoundTripTest, ComesBackExactlyFromTheDefaultsAndMakesAPlainScript) {
  const LocalStorage& storage = GetParam().storage;
  // Dumping and reparsing mimics storing the dictionary as JSON text and reading it in a later
  // launch.
  const std::string text = LocalStorageCodec::toDictionary(storage).dump();
  const auto back = LocalStorageCodec::fromDictionary(nlohmann::json::parse(text));
  ASSERT_TRUE(back.storage) << back.error;
  EXPECT_EQ(*back.storage, storage);

  const std::string literal = LocalStorageCodec::toScriptLiteral(storage);
  // Each character must lie in 0x20..0x7E, so quotes, control characters, line separators and
  // anything non-ASCII must be escaped in the literal.
  for (char c : literal) ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "not plain ASCII: " << static_cast<int>(c);
  // What the page makes of the literal is for the web tests to show.
  EXPECT_EQ(literal.front(), '[');
  EXPECT_EQ(literal.back(), ']');
}

// The cases cover keys named like storage methods and object properties, lone and reversed
// surrogates, a plain key equal to a lone surrogate's replaced form, text that could close a
// script or a string, and a one-mebibyte value.
INSTANTIATE_TEST_SUITE_P(
    Storages, LocalStorageCodecRoundTripTest,
    ::testing::Values(
        Stored{"Empty", {}},
        Stored{"PlainTexts", {{u"token", u"abc"}, {u"", u""}, {u"user", u16("Zo\xc3\xab \xf0\x9f\x98\x80")}}},
        Stored{"KeysThatAreNamesOfTheStorageAndOfObjects",
               {{u"length", u"5"}, {u"__proto__", u"p"}, {u"constructor", u"c"}, {u"0", u"zero"},
                {u"getItem", u"g"}, {u"a", u"first"}, {u"z", u"last"}}},
        Stored{"LoneHighSurrogateInAValue", {{u"s", std::u16string(u"a") + char16_t(0xD800) + u"b"}}},
        Stored{"LoneLowSurrogateInAKey", {{std::u16string(u"k") + char16_t(0xDC00), u"v"}, {u"k", u"plain"}}},
        Stored{"SurrogatesTheWrongWayRound", {{u"s", std::u16string{char16_t(0xDC00), char16_t(0xD800)}}}},
        // The lone surrogate's key reads as "a\uFFFD" too, so both share a
        // slot of the dictionary and must still come back apart.
        Stored{"PlainKeyThatLooksLikeALoneSurrogatesKey",
               {{std::u16string(u"a") + char16_t(0xD800), u"lone"}, {u16("a\xef\xbf\xbd"), u"plain"}}},
        Stored{"QuotesEscapesAndSeparators",
               {{u"q", u"say \"hi\" \\ \u2028 \u2029 \n\t\x01"}, {u"</script>", u"\"}); x = 1; ({\""}}},
        Stored{"OneMegabyte", {{u"big", std::u16string(1024 * 1024, u'x')}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalStorageCodec, ReadsTheCaptureAsTheEngineWritesIt) {
  for (const char* json : {
           R"([["s","a\ud800b"],["length","5"],["__proto__","p"],["e","\u00e9\n\"\\\/"],["raw","é😀"]])",
           R"( [ [ "s" , "a\ud800b" ] , ["length","5"],["__proto__","p"],["e","\u00e9\n\"\\\/"],["raw","é😀"] ] )",
           R"({"s":"a\ud800b","length":"5","__proto__":"p","e":"\u00e9\n\"\\\/","raw":"é😀"})",
       }) {
  const auto read = LocalStorageCodec::fromCaptureJSON(json);
  ASSERT_TRUE(read.storage) << read.error << " in " << json;
  const LocalStorage expected = {{u"s", std::u16string(u"a") + char16_t(0xD800) + u"b"},
                                 {u"length", u"5"},
                                 {u"__proto__", u"p"},
                                 {u"e", u"\u00e9\n\"\\/"},
                                 {u"raw", u16("\xc3\xa9\xf0\x9f\x98\x80")}};
  EXPECT_EQ(*read.storage, expected) << json;
  }
}

TEST(LocalStorageCodec, AnUnreadableCaptureSaysWhy) {
  // Each input comes with a phrase that must appear in the error. Raw bytes that are not UTF-8 and
  // unescaped line breaks inside a string count as "value is not text".
  const std::pair<std::string, const char*> cases[] = {
      {"", "no value"},
      {"null", "not an object or a list"},
      {"[\"a\"]", "not a list of pairs"},
      {R"([["a"]])", "not a list of pairs"},
      {R"([["a","b","c"]])", "not a list of pairs"},
      {R"([["a",{}]])", "value is not text"},
      {R"([["a","b"]] x)", "more after the value"},
      {R"({"a":1})", "value is not text"},
      {R"({"a":{"b":"c"}})", "value is not text"},
      {R"({"a":"b")", "not an object of texts"},
      {R"({"a":"b\x"})", "value is not text"},
      {R"({"a":"b\u12"})", "value is not text"},
      {"{\"a\":\"\xff\"}", "value is not text"},
      {"{\"a\":\"line\nbreak\"}", "value is not text"},
      {R"({"a":"b"} {)", "more after the value"},
  };
  for (const auto& [json, why] : cases) {
    const auto read = LocalStorageCodec::fromCaptureJSON(json);
    EXPECT_FALSE(read.storage) << json;
    EXPECT_NE(read.error.find(why), std::string::npos) << json << ": " << read.error;
  }
}

// Earlier saves may hold numbers and booleans, which come back as text: 3 gives "3", 0.5 gives
// "0.5" and true gives "true".
TEST(LocalStorageCodec, ReadsDictionariesOfEarlierSaves) {
  const auto read = LocalStorageCodec::fromDictionary(
      nlohmann::json{{"token", "t"}, {"count", 3}, {"ratio", 0.5}, {"on", true}});
  ASSERT_TRUE(read.storage) << read.error;
  EXPECT_EQ(*read.storage, (LocalStorage{{u"token", u"t"}, {u"count", u"3"}, {u"ratio", u"0.5"}, {u"on", u"true"}}));
}

TEST(LocalStorageCodec, DictionariesOfAnotherShapeAreUnreadableAsAWhole) {
  // Any bad entry sinks the whole dictionary. The "pairs" cases expect each pair to be two lists
  // of code units: a third list, 70000, -1 or a plain string are all refused.
  const nlohmann::json cases[] = {
      nlohmann::json::array(),
      {{"ok", "v"}, {"object", {{"a", "b"}}}},
      {{"ok", "v"}, {"null", nullptr}},
      {{"pairs", {"not a pair"}}},
      {{"pairs", {{{97}, {98}, {99}}}}},
      {{"pairs", {{{97}, {70000}}}}},
      {{"pairs", {{{97}, {-1}}}}},
      {{"pairs", {{{97}, "b"}}}},
  };
  for (const auto& dictionary : cases) {
    const auto read = LocalStorageCodec::fromDictionary(dictionary);
    EXPECT_FALSE(read.storage) << dictionary.dump();
    EXPECT_FALSE(read.error.empty());
  }
}

// Built and read back without any step that recurses into the nesting.
TEST(LocalStorageCodec, ATooDeepDictionaryIsUnreadableWithoutCrashing) {
  // Half a million brackets, enough that a reader which recursed once per level could exhaust the
  // stack.
  constexpr int depth = 500'000;
  for (const char* head : {R"({"a":"b","deep":)", R"({"pairs":[[[97],)", R"({"pairs":[[)"}) {
    std::string text = head + std::string(depth, '[') + std::string(depth, ']');
    // The last two heads leave a pair and the pairs list open, which "]]}" closes; the first head
    // needs only "}".
    text += std::string(head).ends_with("[[[97],") ? "]]}" : (std::string(head).ends_with("[[") ? "]]}" : "}");
    const auto dictionary = nlohmann::json::parse(text, nullptr, false);
    // Parsing has to succeed here, so it is the codec and not the JSON parser that rejects the
    // depth.
    ASSERT_TRUE(dictionary.is_object()) << head;
    const auto read = LocalStorageCodec::fromDictionary(dictionary);
    EXPECT_FALSE(read.storage) << head;
    EXPECT_NE(read.error.find("nested deeper"), std::string::npos) << read.error;
  }
}

}  // namespace
