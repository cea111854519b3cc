// Local storage through a real close and reopen: whatever a page writes, it
// reads back exactly, and saved storage the app cannot read is said so on
// the console and restores nothing, without a crash.
#include <gtest/gtest.h>

#include <string>

#include "platform/data/Paths.hpp"
#include "unit/platform/data/SqliteFixture.hpp"
#include "web/modules/web_screen/SwapFixture.hpp"

namespace {

struct Item {
  const char* name;
  const char* key;    // script expressions
  const char* value;
};

void PrintTo(const Item& item, std::ostream* out) { *out << item.name; }

class LocalStorageRoundTripTest : public webtest::SwapFixture, public ::testing::WithParamInterface<Item> {
 protected:
  // True when the page's storage is exactly the item between two others.
  std::string holdsExactly(const Item& item) {
    return std::string("(function () { var k = ") + item.key + ", v = " + item.value +
           "; return localStorage.length === 3 && localStorage.getItem(k) === v &&"
           " localStorage.getItem('a') === 'first' && localStorage.getItem('z') === 'last'; })()";
  }
};

TEST_P(LocalStorageRoundTripTest, ThePageReadsBackWhatItWrote) {
  const auto model = entry(std::string("round-trip-") + GetParam().name);
  auto view = open(model);
  const std::string write = std::string("localStorage.clear(); localStorage.setItem('a', 'first');"
                                        " localStorage.setItem(") +
                            GetParam().key + ", " + GetParam().value + "); localStorage.setItem('z', 'last'); true";
  ASSERT_EQ(evaluate(*view, write).value, true);
  ASSERT_EQ(evaluate(*view, holdsExactly(GetParam())).value, true) << "the page could not write the item";

  testing::internal::CaptureStderr();
  close(model, view);
  view = open(model);
  const std::string console = testing::internal::GetCapturedStderr();
  EXPECT_EQ(console.find("could not be read"), std::string::npos) << console;
  EXPECT_EQ(evaluate(*view, holdsExactly(GetParam())).value, true)
      << "storage after reopening: "
      << evaluate(*view, "JSON.stringify(Object.keys(localStorage).map(k => [k, localStorage.getItem(k).length]))")
             .value.dump();
  close(model, view);
}

INSTANTIATE_TEST_SUITE_P(
    Items, LocalStorageRoundTripTest,
    ::testing::Values(Item{"LoneSurrogateInAValue", "'s'", "'a\\ud800b'"},
                      Item{"LoneSurrogateInAKey", "'k\\udc00'", "'v'"},
                      Item{"KeyLength", "'length'", "'5'"},
                      Item{"KeyProto", "'__proto__'", "'p'"},
                      Item{"KeyConstructor", "'constructor'", "'c'"},
                      Item{"KeyZero", "'0'", "'zero'"},
                      Item{"OneMegabyteValue", "'big'", "'0123456789abcdef'.repeat(65536)"}),
    [](const auto& info) { return std::string(info.param.name); });

class LocalStorageUnreadableTest : public webtest::SwapFixture {};

TEST_F(LocalStorageUnreadableTest, ACaptureThatCannotBeReadSaysSoAndKeepsTheSavedStorage) {
  const auto model = entry("unreadable-capture");
  defaults().userDefaults.setDictionary("unreadable-capturelocal", {{"token", "saved"}});
  auto view = open(model);
  // A page that hands out objects where local storage holds text.
  evaluate(*view, "localStorage.setItem('token', 'new'); Storage.prototype.getItem = function () { return {}; }; true");
  testing::internal::CaptureStderr();
  close(model, view);
  const std::string console = testing::internal::GetCapturedStderr();
  EXPECT_NE(console.find("The page's local storage could not be read"), std::string::npos) << console;
  EXPECT_EQ(defaults().userDefaults.dictionaryForKey("unreadable-capturelocal"), (nlohmann::json{{"token", "saved"}}));
}

TEST_F(LocalStorageUnreadableTest, ATooDeepSavedValueOpensWithNothingRestoredAndNoCrash) {
  const auto model = entry("too-deep");
  // Written beside the app, as a damaged or foreign file would hold it.
  constexpr int depth = 300'000;
  const std::string deep = "{\"token\":\"t\",\"deep\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
  testsupport::executeSql(data::Paths::dataDirectory() / "UserDefaults.sqlite",
                          "INSERT OR REPLACE INTO defaults (key, type, value) VALUES "
                          "('too-deeplocal', 'dictionary', '" + deep + "')");
  testing::internal::CaptureStderr();
  auto view = open(model);
  const std::string console = testing::internal::GetCapturedStderr();
  EXPECT_NE(console.find("The saved local storage could not be read"), std::string::npos) << console;
  EXPECT_EQ(evaluate(*view, "localStorage.length").value, 0);

  // The next close saves what the page has now, in place of the deep value.
  evaluate(*view, "localStorage.setItem('fresh', 'yes'); true");
  close(model, view);
  EXPECT_EQ(defaults().userDefaults.dictionaryForKey("too-deeplocal"), (nlohmann::json{{"fresh", "yes"}}));
}

}  // namespace
