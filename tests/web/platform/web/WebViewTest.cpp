/*
 * Tests the web view wrapper end to end against the loopback server. It covers script results
 * converted to JSON, user scripts and their per-origin rules, the user agent, history, navigation
 * delegate callbacks, stopping a load, late script results, and the view's own record of local
 * storage and of cookies written by scripts. Each test builds views through the fixture and loads
 * a page with loadAndWait. It then drives the view by script through evaluate, or spins the main
 * loop until a condition holds. Recorder is shared with the view as its navigation delegate; one
 * plain test checks how an origin is cut from a URL.
 */
#include "platform/web/SecurityOrigin.hpp"
#include "web/support/WebFixture.hpp"

namespace {

using webtest::WebFixture;
using namespace std::chrono_literals;

// Counts each delegate callback. Both failure kinds overwrite lastError, so it describes whichever
// failure came last.
class Recorder : public web::NavigationDelegate {
 public:
  void didFinishNavigation(web::WebView&) override { ++finished; }
  void didFailNavigation(web::WebView&, const web::NavigationError& e) override {
    ++failed;
    lastError = e;
  }
  void didFailProvisionalNavigation(web::WebView&, const web::NavigationError& e) override {
    ++failedProvisional;
    lastError = e;
  }
  int finished = 0, failed = 0, failedProvisional = 0;
  web::NavigationError lastError;
};

class WebViewTest : public WebFixture {};

TEST_F(WebViewTest, ScriptValuesComeBackAsOurOwnValues) {
  server.page("/", "<p>x</p>");
  auto& view = makeView();
  ASSERT_TRUE(loadAndWait(view, server.url("/")));

  // After C++ and then script unescaping, b holds a double quote followed by a single backslash,
  // and both must survive the conversion into JSON.
  auto object = evaluate(view, "({a: 'x', b: 'y\"\\\\'})");
  ASSERT_TRUE(object.succeeded());
  EXPECT_TRUE(object.isDictionaryOfTexts());
  EXPECT_EQ(object.value, (nlohmann::json{{"a", "x"}, {"b", "y\"\\"}}));

  auto number = evaluate(view, "6 * 7");
  EXPECT_EQ(number.value, 42);
  EXPECT_FALSE(number.isDictionaryOfTexts());

  // isDictionaryOfTexts holds only for an object whose values are all strings. The number, this
  // object with a number value and the thrown error all fail it.
  auto mixed = evaluate(view, "({a: 1})");
  EXPECT_TRUE(mixed.value.is_object());
  EXPECT_FALSE(mixed.isDictionaryOfTexts());

  // undefined counts as a success with a null value, unlike a throw, which fails.
  auto nothing = evaluate(view, "undefined");
  EXPECT_TRUE(nothing.succeeded());
  EXPECT_TRUE(nothing.value.is_null());

  auto thrown = evaluate(view, "throw new Error('boom')");
  EXPECT_FALSE(thrown.succeeded());
  EXPECT_FALSE(thrown.isDictionaryOfTexts());
}

TEST_F(WebViewTest, DocumentStartScriptRunsBeforeThePageAndOnlyInTheTopFrame) {
  server.page("/", "<script>window.seenByPage = window.injected || 'none';</script>"
                   "<iframe src='/frame'></iframe>");
  server.page("/frame", "<p>frame</p>");
  web::WebViewConfiguration configuration;
  configuration.addUserScript(web::UserScript("window.injected = (window.injected || 0) + 1;"));
  auto& view = makeView(configuration);
  ASSERT_TRUE(loadAndWait(view, server.url("/")));
  // The user script runs before the page's own script, so the page sees injected as 1. The frame
  // never gets the script, so its value reads as the string undefined.
  EXPECT_EQ(evaluate(view, "window.seenByPage").value, 1);
  EXPECT_EQ(evaluate(view, "String(frames[0].injected)").value, "undefined");
}

// The session swap runs its scripts once per origin per visit; unlimited
// scripts still run in every document.
TEST_F(WebViewTest, FirstDocumentOfEachOriginScriptsSkipLaterDocumentsOfThatOrigin) {
  server.page("/one", "<p>1</p>");
  server.page("/two", "<p>2</p>");
  web::WebViewConfiguration configuration;
  using Documents = web::UserScript::Documents;
  configuration.addUserScript(web::UserScript("window.once = true;", Documents::firstOfEachOrigin));
  configuration.addUserScript(web::UserScript("window.every = true;"));
  configuration.addUserScript(
      web::UserScript("window.onlyHere = true;", Documents::firstOfEachOrigin, server.origin()));
  auto& view = makeView(configuration);

  struct Step {
    std::string url;
    bool once, onlyHere;
  };
  // once and onlyHere appear only on the first document of an origin, and coming back to the first
  // origin in the last step does not run them again, while every runs on each load. onlyHere is
  // limited to the server's origin, so it stays false even on the other origin's first document.
  const std::vector<Step> steps = {
      {server.url("/one"), true, true},
      {server.url("/two"), false, false},   // same origin again
      {server.otherOrigin() + "/one", true, false},  // a new origin
      {server.otherOrigin() + "/two", false, false},
      {server.url("/one"), false, false},   // back to the first origin
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(loadAndWait(view, step.url)) << step.url;
    EXPECT_EQ(evaluate(view, "window.every === true").value, true) << step.url;
    EXPECT_EQ(evaluate(view, "window.once === true").value, step.once) << step.url;
    EXPECT_EQ(evaluate(view, "window.onlyHere === true").value, step.onlyHere) << step.url;
  }
  // After the last step the committed origin is the first server's again.
  EXPECT_EQ(view.committedOrigin(), server.origin());
}

TEST_F(WebViewTest, CustomUserAgentIsSentAndCanBeTakenBack) {
  server.page("/", "<p>x</p>");
  auto& view = makeView();
  // The engine's own agent is saved before any override, so the test can check that passing
  // nullopt restores it exactly.
  const std::string ownAgent = view.userAgent();
  view.setCustomUserAgent("Agent/1.0 (test)");
  ASSERT_TRUE(loadAndWait(view, server.url("/")));
  EXPECT_EQ(server.requestsFor("/").back().userAgent, "Agent/1.0 (test)");
  EXPECT_EQ(evaluate(view, "navigator.userAgent").value, "Agent/1.0 (test)");

  view.setCustomUserAgent(std::nullopt);
  EXPECT_EQ(view.userAgent(), ownAgent);
  ASSERT_TRUE(loadAndWait(view, server.url("/")));
  EXPECT_EQ(server.requestsFor("/").back().userAgent, ownAgent);
}

TEST_F(WebViewTest, BackAndForwardDoNothingWithoutHistoryAndMoveWithIt) {
  server.page("/a", "<p>a</p>");
  server.page("/b", "<p>b</p>");
  auto& view = makeView();
  view.setAllowsBackForwardNavigationGestures(true);
  EXPECT_TRUE(view.allowsBackForwardNavigationGestures());
  ASSERT_TRUE(loadAndWait(view, server.url("/a")));
  EXPECT_FALSE(view.canGoBack());
  // With no history, goBack and goForward do nothing. After 200 ms the URL is unchanged and /a has
  // been fetched only once, so neither call reloaded the page.
  view.goBack();
  view.goForward();
  testsupport::spinFor(200ms);
  EXPECT_EQ(view.url(), server.url("/a"));
  EXPECT_EQ(server.requestsFor("/a").size(), 1u);

  ASSERT_TRUE(loadAndWait(view, server.url("/b")));
  ASSERT_TRUE(view.canGoBack());
  view.goBack();
  // Back and forward finish later, so each step waits for both the new URL and the end of loading
  // before the next call.
  ASSERT_TRUE(testsupport::spinUntil([&] { return view.url() == server.url("/a") && !view.isLoading(); }));
  ASSERT_TRUE(view.canGoForward());
  view.goForward();
  ASSERT_TRUE(testsupport::spinUntil([&] { return view.url() == server.url("/b") && !view.isLoading(); }));
}

TEST_F(WebViewTest, DelegateHearsFinishAndTheKindOfFailure) {
  server.page("/ok", "<p>ok</p>");
  server.page("/slow-part", "<img src='/never.png'>");
  server.hang("/never.png");
  server.hang("/never");
  auto recorder = std::make_shared<Recorder>();
  auto& view = makeView();
  view.setNavigationDelegate(recorder);

  ASSERT_TRUE(loadAndWait(view, server.url("/ok")));
  EXPECT_EQ(recorder->finished, 1);

  // Nothing listens on a port just given up: fails before anything is committed.
  const std::string refused = std::make_unique<webtest::LoopbackServer>()->url("/");
  view.load({refused});
  ASSERT_TRUE(testsupport::spinUntil([&] { return recorder->failedProvisional == 1; }));
  EXPECT_EQ(recorder->failed, 0);
  EXPECT_EQ(recorder->finished, 1);

  // The document itself never arrives: its request times out.
  view.load({server.url("/never"), 500ms});
  ASSERT_TRUE(testsupport::spinUntil([&] { return recorder->failedProvisional == 2; }, 10s));
  // The 500 ms limit applies to the document request. Its expiry arrives as a provisional failure
  // whose error is not marked cancelled.
  EXPECT_EQ(recorder->lastError.message, "The request timed out.");
  EXPECT_FALSE(recorder->lastError.cancelled);
  EXPECT_EQ(recorder->finished, 1);

  // The document arrives, one of its images never does: the timeout was the
  // document's, so the page goes on loading well past it.
  view.load({server.url("/slow-part"), 500ms});
  ASSERT_TRUE(testsupport::spinUntil([&] { return view.url() == server.url("/slow-part") &&
                                                  !view.committedOrigin().empty(); }, 10s));
  // Waiting 1.5 s, three times the 500 ms limit, shows the limit stops applying once the document
  // has committed: the hanging image keeps the view loading, and no failure is reported.
  testsupport::spinFor(1500ms);
  EXPECT_TRUE(view.isLoading());
  EXPECT_EQ(recorder->failed, 0);
  EXPECT_EQ(recorder->failedProvisional, 2);
}

TEST_F(WebViewTest, StopLoadingIsAReportedCancellation) {
  server.page("/slow-part", "<img src='/never.png'>");
  server.hang("/never.png");
  auto recorder = std::make_shared<Recorder>();
  auto& view = makeView();
  view.setNavigationDelegate(recorder);
  view.load({server.url("/slow-part")});
  // The load is stopped only after commit, so the cancellation arrives through didFailNavigation,
  // not the provisional callback, with cancelled set.
  ASSERT_TRUE(testsupport::spinUntil([&] { return !view.committedOrigin().empty(); }));
  view.stopLoading();
  ASSERT_TRUE(testsupport::spinUntil([&] { return recorder->failed == 1; }));
  EXPECT_TRUE(recorder->lastError.cancelled);
}

TEST_F(WebViewTest, LateScriptResultForAViewThatIsGoneIsDropped) {
  server.page("/", "<p>x</p>");
  auto& view = makeView();
  ASSERT_TRUE(loadAndWait(view, server.url("/")));
  bool called = false;
  // The promise resolves after 300 ms, but the view is dropped first. The 600 ms wait covers that
  // resolution, and the callback must not have run.
  view.evaluateJavaScript("new Promise(r => setTimeout(() => r(1), 300))", [&](auto) { called = true; });
  dropViews();
  testsupport::spinFor(600ms);
  EXPECT_FALSE(called);
}

TEST_F(WebViewTest, LocalStorageAsWrittenIsKnownWithoutAskingThePageAndCannotBeBent) {
  server.page("/", "<p>x</p>");
  web::WebViewConfiguration configuration;
  configuration.addUserScript(web::UserScript("localStorage.clear(); localStorage.setItem('restored', 'r');"));
  auto& view = makeView(configuration);
  // Tracking is switched on before the load. Until a write is seen the record is empty, and the
  // user script's clear and setItem at document start give the first record.
  view.keepLocalStorageAsWritten();
  EXPECT_FALSE(view.localStorageAsWritten());
  ASSERT_TRUE(loadAndWait(view, server.url("/")));
  auto written = [&] { return view.localStorageAsWritten().value_or(web::WebView::WrittenStorage{}); };
  ASSERT_TRUE(view.localStorageAsWritten());
  EXPECT_EQ(written().storage.value, (nlohmann::json{{"restored", "r"}}));
  EXPECT_EQ(written().origin, server.origin());

  // Known as soon as the write has returned, whatever the page does next.
  evaluate(view, "localStorage.setItem('a', '1'); localStorage.setItem('b', 2); localStorage.removeItem('a'); 0");
  // b was written as the number 2, but storage keeps strings, so the record holds "2". a was set
  // and then removed, so it is absent.
  EXPECT_EQ(written().storage.value, (nlohmann::json{{"restored", "r"}, {"b", "2"}}));

  // A page that bends the storage's readers afterwards changes nothing of
  // what is known; session storage is not local storage.
  evaluate(view, "Storage.prototype.getItem = () => 'fake'; JSON.stringify = () => '{}';"
                 "sessionStorage.setItem('s', '1'); localStorage.setItem('c', '3'); 0");
  // Replacing getItem and JSON.stringify and writing to session storage leave the record alone.
  // Only the local storage write of c shows up, so page script that redefines those functions does
  // not change what is recorded.
  EXPECT_EQ(written().storage.value, (nlohmann::json{{"restored", "r"}, {"b", "2"}, {"c", "3"}}));
  evaluate(view, "localStorage.clear(); localStorage.setItem('d', '4'); 0");
  EXPECT_EQ(written().storage.value, (nlohmann::json{{"d", "4"}}));
  // clear empties the record before d is added. json holds the same content as compact text.
  EXPECT_EQ(written().storage.json, "{\"d\":\"4\"}");
}

TEST_F(WebViewTest, ScriptCookieWritesPastTheBudgetAreDroppedAndSaidOnce) {
  server.page("/", "<p>x</p>");
  auto& view = makeView();
  // stderr is captured from before the first load, so the one warning is caught whenever it is
  // printed.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(loadAndWait(view, server.url("/")));
  // A steady writer well inside the rate keeps every write.
  evaluate(view, "new Promise(done => { let n = 0; const t = setInterval(() => {"
                 "  document.cookie = 'steady=' + (++n) + '; path=/'; if (n === 100) { clearInterval(t); done(n); } }, 5); })");
  // A burst far past it keeps only the first few hundred.
  evaluate(view, "for (let i = 0; i < 3000; ++i) document.cookie = 'burst' + i + '=' + i + '; path=/'; 0");
  size_t burst = 0;
  std::string steady;
  // The steady writer sets one cookie every 5 ms, 100 times over about 500 ms, and every write
  // must land, ending at 100. The burst writes 3000 distinct cookies at once, and the wait ends
  // once at least 400 of them are in the jar.
  ASSERT_TRUE(testsupport::spinUntil([&] {
    burst = 0;
    for (const auto& cookie : allCookies()) {
      if (cookie.name.rfind("burst", 0) == 0) ++burst;
      if (cookie.name == "steady") steady = cookie.value;
    }
    return steady == "100" && burst >= 400;
  }, 20s)) << burst << " " << steady;
  testsupport::spinFor(300ms);
  // The count is taken again after a further 300 ms, so writes that land late are included, and it
  // must not go past 600.
  EXPECT_LE(burst, 600u);
  const auto printed = testing::internal::GetCapturedStderr();
  const std::string said = "set cookies faster than";
  ASSERT_NE(printed.find(said), std::string::npos) << printed;
  // The message must appear. A search starting just past its first position must find no second
  // copy.
  EXPECT_EQ(printed.find(said, printed.find(said) + 1), std::string::npos) << printed;
}

TEST_F(WebViewTest, CookiesInPageAreWhatItsScriptsSeeHoweverThePageBendsItsReader) {
  server.on("/", [](const webtest::Request&) {
    return webtest::Response{200, "text/html", "<p>x</p>", {{"Set-Cookie", "fromResponse=r; Path=/"}}};
  });
  auto& view = makeView();
  ASSERT_TRUE(loadAndWait(view, server.url("/")));
  // A cookie that came with the response is no script's write.
  EXPECT_FALSE(view.scriptsWroteCookies());
  using Seen = std::vector<std::pair<std::string, std::string>>;
  auto seen = [&] {
    std::optional<Seen> cookies;
    // cookiesInPage answers through a callback, and the spin waits for it. If no answer comes, a
    // placeholder pair is returned so that the comparison fails visibly.
    view.cookiesInPage([&](Seen answer) { cookies = std::move(answer); });
    EXPECT_TRUE(testsupport::spinUntil([&] { return cookies.has_value(); }, 10s));
    return cookies.value_or(Seen{{"<no answer>", ""}});
  };
  EXPECT_EQ(seen(), (Seen{{"fromResponse", "r"}}));

  // A value with '=' in it, and a cookie with no name; the script's writes
  // are known once it has answered.
  evaluate(view, "document.cookie = 'a=1'; document.cookie = 'b=x=y'; document.cookie = 'bare'; 0");
  EXPECT_TRUE(view.scriptsWroteCookies());
  // Each pair is split at the first '=', so b=x=y gives b and x=y. A write with no '=' becomes an
  // empty name with bare as the value. The expected order is the response cookie followed by the
  // writes in the order they were made.
  EXPECT_EQ(seen(), (Seen{{"fromResponse", "r"}, {"a", "1"}, {"b", "x=y"}, {"", "bare"}}));

  // The page's own reader, bent, is not the one asked.
  evaluate(view, "Object.defineProperty(Document.prototype, 'cookie', {get: () => 'fake=1', set: () => {}}); 0");
  // Redefining Document.prototype.cookie changes nothing here, so cookiesInPage does not read
  // through the page's own document.cookie.
  EXPECT_EQ(seen(), (Seen{{"fromResponse", "r"}, {"a", "1"}, {"b", "x=y"}, {"", "bare"}}));
}

TEST(SecurityOriginTest, OriginsAsPagesSeeThem) {
  struct Case {
    std::string url, origin;
  } cases[] = {
      {"http://127.0.0.1:8080/a/b?c#d", "http://127.0.0.1:8080"},
      {"https://web.whatsapp.com/", "https://web.whatsapp.com"},
      {"https://example.com:443/x", "https://example.com"},
      {"", ""},
  };
  // An origin keeps the scheme, the host and any port other than the default. It drops the path,
  // query and fragment, and drops :443 for https because that is the default. An empty URL gives
  // an empty origin.
  for (const auto& c : cases) EXPECT_EQ(web::SecurityOrigin::ofURL(c.url), c.origin) << c.url;
}

}  // namespace
