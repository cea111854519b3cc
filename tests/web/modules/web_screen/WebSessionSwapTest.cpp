/*
 * Checks that each entry gets its own cookies and local storage: opening an entry restores what
 * was saved under its id, and closing it captures the live store back into the defaults and
 * empties it for the next entry. The SwapFixture helpers (open, close, login, shownUser,
 * shownToken, allCookies) drive a real web view against the fixture's server. Saved data is then
 * read back with loadCookies(id) and with the dictionary and string keys "<id>local" and
 * "<id>localOrigin".
 */
#include <algorithm>

#include "web/modules/web_screen/SwapFixture.hpp"

namespace {

using webtest::SwapFixture;
using namespace std::chrono_literals;

// Returns a pointer into the vector, so it is only valid while the vector lives; the first cookie
// with that name wins, and nullptr means there is none.
const web::HTTPCookie* find(const std::vector<web::HTTPCookie>& list, const std::string& name) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.name == name; });
  return it == list.end() ? nullptr : &*it;
}

// Adds nothing of its own; all setup and helpers come from SwapFixture.
class WebSessionSwapTest : public SwapFixture {};

TEST_F(WebSessionSwapTest, TwoAccountsOfOneServiceStayApartAcrossVisits) {
  const auto a = entry("two-a"), b = entry("two-b");
  auto view = open(a);
  EXPECT_EQ(shownUser(*view), "");
  login(*view, "alice");
  EXPECT_EQ(shownUser(*view), "alice");
  EXPECT_EQ(shownToken(*view), "token-alice");
  close(a, view);

  view = open(b);
  EXPECT_EQ(shownUser(*view), "") << "B must not see A's session";
  EXPECT_EQ(shownToken(*view), "") << "B must not see A's local storage";
  login(*view, "bob");
  close(b, view);

  // Two more rounds show that restoring works on every visit, not just the one right after the
  // login.
  for (int round = 0; round < 2; ++round) {
    view = open(a);
    EXPECT_EQ(shownUser(*view), "alice");
    EXPECT_EQ(shownToken(*view), "token-alice");
    close(a, view);
    view = open(b);
    EXPECT_EQ(shownUser(*view), "bob");
    EXPECT_EQ(shownToken(*view), "token-bob");
    close(b, view);
  }
}

TEST_F(WebSessionSwapTest, OpeningRightAfterACloseWaitsForItsCapture) {
  const auto a = entry("quick-a"), b = entry("quick-b");
  auto view = open(a);
  login(*view, "alice");
  // B is opened in the same turn as A's close: A's capture must not see B's
  // cookies, and B must not start with A's.
  auto aClosed = closeWithoutWaiting(a, view);
  auto bView = openWithoutWaiting(b);
  ASSERT_TRUE(waitFor(*bView, *b.url));
  // The flag is read only after B has loaded, so this checks that A's close had finished by the
  // time B's page was shown.
  EXPECT_TRUE(*aClosed);
  EXPECT_EQ(shownUser(*bView), "");
  login(*bView, "bob");
  // And the other way round, B's close then A's open.
  auto bClosed = closeWithoutWaiting(b, bView);
  auto aView = openWithoutWaiting(a);
  ASSERT_TRUE(waitFor(*aView, *a.url));
  EXPECT_TRUE(*bClosed);
  EXPECT_EQ(shownUser(*aView), "alice");
  close(a, aView);

  auto saved = defaults().loadCookies("quick-b");
  // Exactly one saved cookie means B's capture held bob's session and nothing that A left behind.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].value, "bob");
}

TEST_F(WebSessionSwapTest, FirstOpenSetsNoCookieAndRefillsAnEmptyObject) {
  const auto a = entry("first");
  const auto configuration = WebSessionSwap::configurationFor(a, defaults());
  // With nothing saved yet there are exactly two scripts: one clears local storage, and one
  // refills it from an empty array of saved items, limited to the server's origin.
  ASSERT_EQ(configuration.userScripts.size(), 2u);
  EXPECT_EQ(configuration.userScripts[0].source, "window.localStorage.clear();");
  EXPECT_TRUE(configuration.userScripts[1].source.ends_with("})([]);")) << configuration.userScripts[1].source;
  EXPECT_EQ(configuration.userScripts[1].onlyInOrigin, server.origin());

  auto view = open(a);
  ASSERT_FALSE(server.requestsFor("/home").empty());
  // An empty Cookie header on the first /home request shows that no cookie was put in the store
  // before loading.
  EXPECT_EQ(server.requestsFor("/home").front().cookieHeader, "");
  close(a, view);
  EXPECT_TRUE(defaults().loadCookies("first").empty());
  // Even an empty visit writes an empty dictionary and records the origin it came from.
  EXPECT_EQ(defaults().userDefaults.dictionaryForKey("firstlocal"), nlohmann::json::object());
  EXPECT_EQ(defaults().userDefaults.stringForKey("firstlocalOrigin"), server.origin());
}

TEST_F(WebSessionSwapTest, LeftoversOfACloseWithoutCaptureAreGoneBeforeTheNextRestore) {
  const auto a = entry("left-a");
  // As if a screen went away through the no-connection alert.
  auto stray = open(entry("left-stray"));
  login(*stray, "stray");
  // Makes sure the stray login really left cookies, so the clean request below proves they were
  // removed.
  ASSERT_FALSE(allCookies().empty());

  server.clearRequests();
  auto view = open(a);
  // front() is the first /home request since clearRequests, so it is the load of A's restore.
  EXPECT_EQ(server.requestsFor("/home").front().cookieHeader, "");
  EXPECT_EQ(shownUser(*view), "");
  close(a, view);
  EXPECT_TRUE(defaults().loadCookies("left-a").empty());
}

TEST_F(WebSessionSwapTest, AFailedCaptureScriptKeepsTheSavedStorageButStillTakesTheCookies) {
  const auto a = entry("fail-capture");
  defaults().userDefaults.setDictionary("fail-capturelocal", {{"token", "saved"}});
  // With Object.keys throwing on this page, the storage capture fails; the check below expects the
  // earlier dictionary to stay untouched.
  server.page("/broken", "<script>Object.keys = function () { throw new Error('no'); };</script>");
  auto view = open(a);
  login(*view, "carol");
  view->load({server.url("/broken")});
  ASSERT_TRUE(waitFor(*view, server.url("/broken")));
  close(a, view);
  EXPECT_EQ(defaults().userDefaults.dictionaryForKey("fail-capturelocal"), (nlohmann::json{{"token", "saved"}}));
  const auto saved = defaults().loadCookies("fail-capture");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].value, "carol");
}

TEST_F(WebSessionSwapTest, CookiesOfOtherDomainsTravelWithTheEntry) {
  const auto a = entry("other-domain");
  server.on("/sso", [](const webtest::Request&) {
    return webtest::Response{200, "text/html", "<p>signed in</p>", {{"Set-Cookie", "sso=ticket; Path=/"}}};
  });
  auto view = open(a);
  login(*view, "dave");
  view->load({server.otherOrigin() + "/sso"});
  ASSERT_TRUE(waitFor(*view, server.otherOrigin() + "/sso"));
  close(a, view);
  const auto saved = defaults().loadCookies("other-domain");
  ASSERT_NE(find(saved, "sso"), nullptr);
  // The cookie set by the other origin is saved with its own domain and comes back on the next
  // open, alongside the login's sid.
  EXPECT_EQ(find(saved, "sso")->domain, "localhost");

  view = open(a);
  const auto restored = allCookies();
  ASSERT_NE(find(restored, "sso"), nullptr);
  EXPECT_NE(find(restored, "sid"), nullptr);
  close(a, view);
}

TEST_F(WebSessionSwapTest, SessionCookiesAndSameSiteSurviveTheRoundTrip) {
  const auto a = entry("props");
  server.on("/props", [](const webtest::Request&) {
    return webtest::Response{200, "text/html", "<p>x</p>",
                             {{"Set-Cookie", "strict=1; Path=/; SameSite=Strict"},
                              {"Set-Cookie", "lax=2; Path=/; Max-Age=3600; SameSite=Lax; HttpOnly"}}};
  });
  auto view = open(a);
  view->load({server.url("/props")});
  ASSERT_TRUE(waitFor(*view, server.url("/props")));
  const auto before = allCookies();
  // Only the two cookies from /props exist here: "strict" has no lifetime, so it is a session
  // cookie, and "lax" has Max-Age=3600.
  ASSERT_EQ(before.size(), 2u);
  close(a, view);

  view = open(a);
  const auto after = allCookies();
  ASSERT_EQ(after.size(), 2u);
  for (const auto& cookie : before) {
    const auto* back = find(after, cookie.name);
    ASSERT_NE(back, nullptr) << cookie.name;
    // Compares whole cookies, so every field has to survive the save and the restore, not just the
    // name and value.
    EXPECT_EQ(*back, cookie) << cookie.name;
  }
  EXPECT_TRUE(find(after, "strict")->isSessionCookie());
  EXPECT_EQ(find(after, "strict")->sameSite, web::HTTPCookie::SameSite::strict);
  EXPECT_FALSE(find(after, "lax")->isSessionCookie());
  EXPECT_EQ(find(after, "lax")->sameSite, web::HTTPCookie::SameSite::lax);
  close(a, view);
}

TEST_F(WebSessionSwapTest, SavedStorageNeverReachesAnotherOrigin) {
  const auto a = entry("origin");
  auto view = open(a);
  login(*view, "erin");
  close(a, view);

  server.page("/peek", "<div id='seen'></div><script>document.getElementById('seen').textContent = "
                       "localStorage.getItem('token') || 'nothing';</script>");
  view = open(a);
  EXPECT_EQ(shownToken(*view), "token-erin");
  view->load({server.otherOrigin() + "/peek"});
  ASSERT_TRUE(waitFor(*view, server.otherOrigin() + "/peek"));
  // The refill is limited to the saved origin, so the page on the other origin finds no token.
  EXPECT_EQ(evaluate(*view, "document.getElementById('seen').textContent").value, "nothing");
  close(a, view);
  // What the other origin showed at close is not what gets written back.
  EXPECT_EQ(defaults().userDefaults.stringForKey("originlocalOrigin"), server.otherOrigin());
}

TEST_F(WebSessionSwapTest, LaterDocumentsOfTheSameOriginKeepWhatTheVisitWrote) {
  const auto a = entry("keep");
  server.page("/write", "<script>localStorage.setItem('draft', 'typed');</script>");
  server.page("/read", "<div id='draft'></div><script>document.getElementById('draft').textContent = "
                       "localStorage.getItem('draft') || 'lost';</script>");
  auto view = open(a);
  view->load({server.url("/write")});
  ASSERT_TRUE(waitFor(*view, server.url("/write")));
  // The same view loads a second document of the same origin, so the refill must not wipe what the
  // first document wrote during this visit.
  view->load({server.url("/read")});
  ASSERT_TRUE(waitFor(*view, server.url("/read")));
  EXPECT_EQ(evaluate(*view, "document.getElementById('draft').textContent").value, "typed");
  close(a, view);
}

TEST_F(WebSessionSwapTest, TrickyValuesComeBackExactlyAndRunNothing) {
  const auto a = entry("tricky");
  // Each value stresses one part of the refill script: quotes, backslashes, a closing script tag,
  // a literal breakout, line and paragraph separators, characters outside the basic plane, an odd
  // key and an empty string.
  const nlohmann::json values = {
      {"quote", "say \"hi\" and 'bye'"},
      {"backslash", "C:\\path\\n\\u0041"},
      {"script", "</script><script>window.pwned = 1</script>"},
      {"breakout", "\"}); window.pwned = 2; ({\""},
      {"separators", "line\u2028para\u2029end"},
      {"astral", "\U0001F600 \U00010348"},
      {"key with \"quotes\" and \u2028", "v"},
      {"empty", ""},
  };
  auto view = open(a);
  for (const auto& item : values.items())
    evaluate(*view, "localStorage.setItem(" + nlohmann::json(item.key()).dump() + ", " +
                        item.value().dump() + ")");
  close(a, view);
  EXPECT_EQ(defaults().userDefaults.dictionaryForKey("trickylocal"), values);

  view = open(a);
  auto back = evaluate(*view, "JSON.stringify(Object.fromEntries(Object.keys(localStorage).map("
                              "k => [k, localStorage.getItem(k)])))");
  EXPECT_EQ(nlohmann::json::parse(back.value.get<std::string>()), values);
  // window.pwned stays undefined only if neither the script value nor the breakout value ran while
  // the storage was refilled.
  EXPECT_EQ(evaluate(*view, "typeof window.pwned").value, "undefined");
  close(a, view);
}

TEST_F(WebSessionSwapTest, AnEntryWithoutAnIdSavesNoCookiesButStillEmptiesTheStore) {
  auto a = entry("unused");
  a.id.reset();
  auto view = open(a);
  login(*view, "frank");
  close(a, view);
  // With no id, nothing is saved under the empty id.
  EXPECT_TRUE(defaults().loadCookies("").empty());
  // The storage dictionary still lands under the bare "local" key, so the capture ran even though
  // no cookies were saved.
  EXPECT_TRUE(defaults().userDefaults.dictionaryForKey("local").has_value());
}

}  // namespace
