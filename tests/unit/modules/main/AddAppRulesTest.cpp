/*
 * Checks the catalogue of services that can be added and the rule that refuses a second entry for
 * a single-account service. Each catalogue row is compared field by field, and its URL is parsed
 * with GLib's GUri so that scheme, host, path and query values are checked as parts, not as raw
 * text. queryValue decodes one query parameter, and a nested address is fed back through it to
 * reach its own parameters. refusesPick gets the stored entries through a callback, and the tests
 * count the calls to show when the store is read.
 */
#include "modules/main/AddAppRules.hpp"

#include <gtest/gtest.h>

#include <glib.h>

namespace {

using AddAppRules::catalogueRows;
using AddAppRules::refusesPick;

// The table fixes both the count and the order of the rows, so adding, removing or moving a row
// fails this test.
TEST(Catalogue, TwentyFourRowsInOrder) {
  struct Row {
    const char* image;
    const char* title;
    const char* host;
    const char* path;
  } expected[] = {
      {"Insta", "Insta", "www.instagram.com", ""},
      {"FaceBook", "Facebook", "www.facebook.com", "/login/"},
      {"Twitter", "Twitter", "twitter.com", "/i/flow/login"},
      {"VK", "VK", "vk.com", "/login"},
      {"Telegram", "Telegram", "web.telegram.org", "/k/"},
      {"WhatsApp", "WhatsApp", "web.whatsapp.com", ""},
      {"Tik-Tak", "Tik-Tok", "www.tiktok.com", "/upload"},
      {"Pinterest", "Pinterest", "www.pinterest.com", ""},
      {"Gmail", "Gmail", "accounts.google.com", "/InteractiveLogin/identifier"},
      {"LinkedIn", "LinkedIn", "www.linkedin.com", "/home"},
      {"Snapchat", "Snapchat", "accounts.snapchat.com", "/accounts/v2/login"},
      {"Reddit", "Reddit", "www.reddit.com", "/login/"},
      {"Messenger", "Messenger", "www.messenger.com", "/login"},
      {"Tinder", "Tinder", "tinder.com", ""},
      {"Tumblr", "Tumblr", "www.tumblr.com", "/register"},
      {"Skype", "Skype", "web.skype.com", ""},
      {"QQ", "QQ", "ssl.zc.qq.com", "/en/phone_verify.html"},
      {"Viber", "Viber", "account.viber.com", "/en/login"},
      {"Kakao", "Kakao", "accounts.kakao.com", "/login/"},
      {"Baidu", "Baidu", "passport.baidu.com", "/"},
      {"Zalo", "Zalo", "id.zalo.me", "/account"},
      {"FourSquare", "FourSquare", "foursquare.com", "/login"},
      {"MeetUp", "Meetup", "www.meetup.com", "/login/"},
      {"Uber", "Uber", "auth.uber.com", "/v2/"},
  };
  const auto& rows = catalogueRows();
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].title);
    // Catalogue rows have no id; an entry gets one only once it is stored.
    EXPECT_FALSE(rows[i].id.has_value());
    EXPECT_EQ(rows[i].image, expected[i].image);
    EXPECT_EQ(rows[i].title, expected[i].title);
    // Each row's service name equals its title, and the one-account rule keys on this service
    // name.
    EXPECT_EQ(rows[i].groupName, std::optional<std::string>(expected[i].title));
    ASSERT_TRUE(rows[i].url);
    GError* error = nullptr;
    // G_URI_FLAGS_ENCODED leaves percent escapes as they are, so the path is compared exactly as
    // written in the row.
    GUri* uri = g_uri_parse(rows[i].url->c_str(), G_URI_FLAGS_ENCODED, &error);
    ASSERT_NE(uri, nullptr) << (error ? error->message : "");
    EXPECT_STREQ(g_uri_get_scheme(uri), "https");
    EXPECT_STREQ(g_uri_get_host(uri), expected[i].host);
    EXPECT_STREQ(g_uri_get_path(uri), expected[i].path);
    g_uri_unref(uri);
  }
}

// The value of `key` in the row's query, decoded once.
std::string queryValue(const std::string& url, const std::string& key) {
  // A parse failure, a missing query or a missing key all give an empty string, so an absent
  // parameter shows up as a mismatch and not as a crash.
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  std::string value;
  if (uri && g_uri_get_query(uri)) {
    // g_uri_parse_params splits on "&" and percent-decodes each value once; the table it returns
    // belongs to the caller and is released below.
    GHashTable* params = g_uri_parse_params(g_uri_get_query(uri), -1, "&", G_URI_PARAMS_NONE, nullptr);
    if (params) {
      if (auto* v = static_cast<const char*>(g_hash_table_lookup(params, key.c_str()))) value = v;
      g_hash_table_unref(params);
    }
  }
  if (uri) g_uri_unref(uri);
  return value;
}

// Throws when no row has the title, so a renamed row fails the test with a clear message.
const AppModel& rowTitled(const std::string& title) {
  for (const auto& row : catalogueRows())
    if (row.title == title) return row;
  throw std::runtime_error("no row " + title);
}

TEST(Catalogue, QueriesCarryTheirFollowUpAddresses) {
  const std::string gmail = *rowTitled("Gmail").url;
  EXPECT_EQ(queryValue(gmail, "continue"), "https://mail.google.com/mail/u/0/");
  EXPECT_EQ(queryValue(gmail, "followup"), "https://mail.google.com/mail/u/0/");
  EXPECT_EQ(queryValue(gmail, "passive"), "1209600");
  // Only the length is checked here, so any value of that length passes.
  EXPECT_EQ(queryValue(gmail, "ifkv").size(), 76u);
  EXPECT_EQ(queryValue(gmail, "flowEntry"), "ServiceLogin");
  EXPECT_EQ(queryValue(*rowTitled("Kakao").url, "continue"), "https://accounts.kakao.com/weblogin/account/info");
  EXPECT_NE(rowTitled("Kakao").url->find("#login"), std::string::npos);
  EXPECT_EQ(queryValue(*rowTitled("Zalo").url, "continue"), "https://chat.zalo.me/");
  EXPECT_EQ(queryValue(*rowTitled("Baidu").url, "lang"), "en");
  const std::string uber = *rowTitled("Uber").url;
  EXPECT_EQ(queryValue(uber, "breeze_local_zone"), "dca18");
  // next_url is itself an address; after one decoding it must start with the expected prefix, and
  // it is then parsed again for its own parameters.
  const std::string next = queryValue(uber, "next_url");
  EXPECT_EQ(next.rfind("https://m.uber.com/login-redirect/?", 0), 0u) << next;
  EXPECT_EQ(queryValue(next, "previousPath"), "/");
  EXPECT_EQ(queryValue(next, "redirect"), "false");
  const std::string state = queryValue(uber, "state");
  EXPECT_EQ(state.size(), 44u);
  EXPECT_EQ(state.back(), '=');
}

// Builds an entry that looks already saved: it has an id and the given service name, which may
// differ from its title.
AppModel stored(std::string title, std::optional<std::string> group) {
  return AppModel{"id-" + title, "img", std::move(title), std::move(group), std::nullopt};
}

// The rule compares the stored entries' service names with the row's, case-sensitively; a stored
// entry's title and a missing service never count.
TEST(OneAccountRule, KeysOnTheServiceNotTheTitle) {
  const AppModel whatsApp = rowTitled("WhatsApp");
  struct Case {
    const char* what;
    std::vector<AppModel> storedEntries;
    bool refused;
  } cases[] = {
      {"nothing stored", {}, false},
      {"a WhatsApp entry stored", {stored("WhatsApp", "WhatsApp")}, true},
      {"its title changed", {stored("Work chat", "WhatsApp")}, true},
      {"another service titled WhatsApp", {stored("WhatsApp", "Telegram")}, false},
      {"an entry without a service", {stored("WhatsApp", std::nullopt)}, false},
      {"case differs", {stored("whatsapp", "whatsapp")}, false},
  };
  for (const auto& c : cases) {
    int reads = 0;
    // The callback counts reads, so the rule must fetch the store exactly once for this row,
    // whatever the result.
    EXPECT_EQ(refusesPick(whatsApp, [&] { ++reads; return c.storedEntries; }), c.refused) << c.what;
    EXPECT_EQ(reads, 1) << c.what;
  }
}

// Every other row is offered a matching stored entry; the rule must still accept it and never call
// the reader at all.
TEST(OneAccountRule, OtherRowsNeverReadTheStore) {
  for (const auto& row : catalogueRows()) {
    if (row.title == "WhatsApp") continue;
    int reads = 0;
    EXPECT_FALSE(refusesPick(row, [&] { ++reads; return std::vector<AppModel>{stored(row.title, row.groupName)}; }))
        << row.title;
    EXPECT_EQ(reads, 0) << row.title;
  }
}

}  // namespace
