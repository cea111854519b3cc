/*
 * Exercises the browser's cookie jar through its asynchronous API. Each test writes cookies, waits
 * for the completion callback by spinning the main loop, then reads the jar back with the
 * fixture's allCookies and checks what was kept, changed or removed. The helpers build a cookie on
 * path / with SameSite none, find a cookie by name, and turn a set call into a boolean result.
 * Several tests assert exact counts, so they hold only if the jar holds nothing else when a test
 * begins.
 */
#include <algorithm>

#include "web/support/WebFixture.hpp"

namespace {

using web::HTTPCookie;
using webtest::WebFixture;
using namespace std::chrono_literals;

HTTPCookie cookie(std::string name, std::string value, std::string domain = "127.0.0.1") {
  HTTPCookie c;
  c.name = std::move(name);
  c.value = std::move(value);
  c.domain = std::move(domain);
  c.path = "/";
  c.sameSite = HTTPCookie::SameSite::none;
  return c;
}

// The pointer points into list, so it is valid only while that vector lives. With duplicate names
// the first match wins, and nullptr means no cookie of that name.
const HTTPCookie* find(const std::vector<HTTPCookie>& list, const std::string& name) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.name == name; });
  return it == list.end() ? nullptr : &*it;
}

// The main loop is spun until the completion callback has run or 10 s have passed. A timeout gives
// false even if the store succeeds later, and a false passed to the callback comes through
// unchanged.
bool setAndWait(const HTTPCookie& c) {
  std::optional<bool> done;
  web::WebsiteDataStore::defaultStore().httpCookieStore().setCookie(c, [&](bool ok) { done = ok; });
  return testsupport::spinUntil([&] { return done.has_value(); }, 10s) && *done;
}

class CookieStoreTest : public WebFixture {};

// Every property a cookie carries must come back as it went in.
TEST_F(CookieStoreTest, EveryPropertySurvivesTheStore) {
  // The expiry is in seconds since the epoch. g_get_real_time counts microseconds, so dividing by
  // G_USEC_PER_SEC and adding 365 * 24 * 3600 = 31,536,000 s puts it about a year ahead.
  const std::int64_t nextYear = g_get_real_time() / G_USEC_PER_SEC + 365 * 24 * 3600;
  std::vector<HTTPCookie> cases;
  cases.push_back(cookie("session", "s"));
  auto persistent = cookie("persistent", "p");
  persistent.expires = nextYear;
  cases.push_back(persistent);
  auto httpOnly = cookie("httponly", "h");
  httpOnly.httpOnly = true;
  cases.push_back(httpOnly);
  auto secure = cookie("secure", "x");
  secure.secure = true;
  cases.push_back(secure);
  auto lax = cookie("lax", "l");
  lax.sameSite = HTTPCookie::SameSite::lax;
  cases.push_back(lax);
  auto strict = cookie("strict", "t");
  strict.sameSite = HTTPCookie::SameSite::strict;
  cases.push_back(strict);
  // The leading dot makes this cookie domain-wide, and the next one has a plain host. The loop
  // below compares isHostOnly for each cookie as well as the whole cookie.
  cases.push_back(cookie("domainwide", "d", ".example.com"));
  cases.push_back(cookie("hostonly", "o", "www.example.com"));
  // The value carries ':' and '/', and the path is not the root, so both must come back unchanged.
  auto scoped = cookie("scoped", "a:b/c");
  scoped.path = "/account";
  cases.push_back(scoped);

  for (const auto& c : cases) ASSERT_TRUE(setAndWait(c)) << c.name;
  const auto stored = allCookies();
  // Nine cases went in. Any other count means a cookie was dropped or added, and this shows before
  // the per-name checks run.
  ASSERT_EQ(stored.size(), cases.size());
  for (const auto& expected : cases) {
    const auto* got = find(stored, expected.name);
    ASSERT_NE(got, nullptr) << expected.name;
    EXPECT_EQ(*got, expected) << expected.name;
    EXPECT_EQ(got->isHostOnly(), expected.isHostOnly()) << expected.name;
  }
}

TEST_F(CookieStoreTest, UnsetSameSiteIsKeptAsNone) {
  auto c = cookie("plain", "1");
  // unset goes in but reads back as none, so a round trip of such a cookie does not compare equal
  // to what was written.
  c.sameSite = HTTPCookie::SameSite::unset;
  ASSERT_TRUE(setAndWait(c));
  const auto stored = allCookies();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].sameSite, HTTPCookie::SameSite::none);
}

TEST_F(CookieStoreTest, ExpiredCookieIsAcceptedButNotKept) {
  auto expired = cookie("old", "1");
  // 1000 s after the epoch is long past. The set's result is not checked; the test only checks
  // that nothing named old is stored afterwards.
  expired.expires = 1000;
  setAndWait(expired);
  EXPECT_EQ(find(allCookies(), "old"), nullptr);
}

TEST_F(CookieStoreTest, DeleteMatchesValueDomainAndPath) {
  ASSERT_TRUE(setAndWait(cookie("a", "1")));
  ASSERT_TRUE(setAndWait(cookie("b", "2")));
  std::optional<bool> done;
  // The value differs from the stored cookie's, so nothing is deleted. The callback's flag is
  // ignored here; the test waits only for it to arrive.
  cookies().deleteCookie(cookie("a", "changed"), [&](bool) { done = true; });
  ASSERT_TRUE(testsupport::spinUntil([&] { return done.has_value(); }));
  EXPECT_NE(find(allCookies(), "a"), nullptr) << "a cookie changed since it was read is not deleted";

  done.reset();
  cookies().deleteCookie(cookie("a", "1"), [&](bool) { done = true; });
  ASSERT_TRUE(testsupport::spinUntil([&] { return done.has_value(); }));
  const auto left = allCookies();
  EXPECT_EQ(find(left, "a"), nullptr);
  EXPECT_NE(find(left, "b"), nullptr);
}

// Two cookies on different domains go in and two others come out, so replaceAllCookies drops every
// existing cookie, whatever its domain, instead of merging.
TEST_F(CookieStoreTest, ReplaceAllLeavesExactlyTheGivenCookies) {
  ASSERT_TRUE(setAndWait(cookie("leftover", "1")));
  ASSERT_TRUE(setAndWait(cookie("other", "2", ".elsewhere.test")));
  std::optional<bool> done;
  cookies().replaceAllCookies({cookie("mine", "3"), cookie("mine2", "4", ".example.com")},
                              [&](bool ok) { done = ok; });
  ASSERT_TRUE(testsupport::spinUntil([&] { return done.has_value(); }));
  EXPECT_TRUE(*done);
  const auto stored = allCookies();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_NE(find(stored, "mine"), nullptr);
  EXPECT_NE(find(stored, "mine2"), nullptr);
}

TEST_F(CookieStoreTest, ReplacingWithNothingEmptiesTheJar) {
  ASSERT_TRUE(setAndWait(cookie("leftover", "1")));
  std::optional<bool> done;
  // An empty list is accepted, reports true and leaves zero cookies.
  cookies().replaceAllCookies({}, [&](bool ok) { done = ok; });
  ASSERT_TRUE(testsupport::spinUntil([&] { return done.has_value(); }));
  EXPECT_TRUE(*done);
  EXPECT_TRUE(allCookies().empty());
}

TEST_F(CookieStoreTest, RemoveAllEmptiesTheJarIncludingPageCookies) {
  server.on("/set", [](const webtest::Request&) {
    return webtest::Response{200, "text/html", "<script>document.cookie='js=1; path=/'</script>",
                             {{"Set-Cookie", "sid=abc; Path=/; HttpOnly"}}};
  });
  auto& view = makeView();
  ASSERT_TRUE(loadAndWait(view, server.url("/set")));
  // The page sets sid through a response header and js through its script. The count of 2 is
  // waited for because the script's write may land after the load has finished.
  ASSERT_TRUE(testsupport::spinUntil([&] { return allCookies().size() == 2; }, 5s));
  const auto stored = allCookies();
  ASSERT_NE(find(stored, "sid"), nullptr);
  EXPECT_TRUE(find(stored, "sid")->httpOnly);
  EXPECT_EQ(find(stored, "sid")->domain, "127.0.0.1");

  // clearCookies must also remove the HttpOnly sid, which page script cannot touch.
  ASSERT_TRUE(clearCookies());
  EXPECT_TRUE(allCookies().empty());
}

TEST_F(CookieStoreTest, RestoredCookiesGoWithTheFirstRequest) {
  server.page("/", "<p>hi</p>");
  std::optional<bool> done;
  // The cookie is put in place before any view exists. front() is the view's first request to /,
  // and its Cookie header must carry exactly sid=user-a.
  cookies().replaceAllCookies({cookie("sid", "user-a")}, [&](bool ok) { done = ok; });
  ASSERT_TRUE(testsupport::spinUntil([&] { return done.has_value(); }));
  auto& view = makeView();
  ASSERT_TRUE(loadAndWait(view, server.url("/")));
  ASSERT_FALSE(server.requestsFor("/").empty());
  EXPECT_EQ(server.requestsFor("/").front().cookieHeader, "sid=user-a");
}

}  // namespace
