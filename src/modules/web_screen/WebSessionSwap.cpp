#include "modules/web_screen/WebSessionSwap.hpp"

#include <algorithm>
#include <iostream>
#include <optional>
#include <set>

#include "managers/UserDefaultsManager.hpp"
#include "modules/web_screen/SessionSwapCoordinator.hpp"
#include "modules/web_screen/WebScreenRules.hpp"
#include "platform/data/LocalStorageCodec.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/web/CookieStore.hpp"
#include "platform/web/SecurityOrigin.hpp"
#include "platform/web/WebView.hpp"
#include "platform/web/WebsiteDataStore.hpp"

namespace {

using namespace std::chrono_literals;
using Cookies = std::vector<web::HTTPCookie>;

// Deadlines of the steps inside a capture; together well inside kCaptureBound.
constexpr auto kEndBound = 1000ms;
constexpr auto kCookieBound = 1000ms;
constexpr auto kRestoreBound = 3000ms;
constexpr auto kCheckpointBound = 3000ms;

web::CookieStore& cookieStore() { return web::WebsiteDataStore::defaultStore().httpCookieStore(); }

std::string describe(const Cookies& cookies) {
  std::string text = "[";
  for (const auto& cookie : cookies) {
    if (text.size() > 1) text += ", ";
    // Names and where they belong; values are credentials and stay out of logs.
    text += "<" + cookie.name + " " + cookie.domain + cookie.path + ">";
  }
  return text + "]";
}

// Runs `start`, handing its answer to `then` once; when no answer has come
// by the deadline, `then` gets nothing and a late answer is dropped.
template <typename Value>
void answerWithin(std::chrono::milliseconds deadline, std::function<void(std::function<void(Value)>)> start,
                  std::function<void(std::optional<Value>)> then) {
  auto answered = std::make_shared<bool>(false);
  auto shared = std::make_shared<std::function<void(std::optional<Value>)>>(std::move(then));
  dispatch::MainQueue::after(deadline, [answered, shared] {
    if (*answered) return;
    *answered = true;
    (*shared)(std::nullopt);
  });
  start([answered, shared](Value value) {
    if (*answered) return;
    *answered = true;
    (*shared)(std::move(value));
  });
}

void readCookies(std::chrono::milliseconds deadline, std::function<void(std::optional<Cookies>)> then) {
  answerWithin<Cookies>(deadline, [](auto answer) { cookieStore().getAllCookies(std::move(answer)); },
                        std::move(then));
}

// Clears the jar; stops once `over` is set (the store may hold the next
// entry's cookies by then). The page has ended and its requests have
// settled, so a clear the store confirmed leaves it empty (and the next
// restore replaces the whole jar in any case); reading it back would only
// lengthen every close. A clear that failed or did not answer is checked by
// reading the jar, and tried again.
void emptyJar(int attemptsLeft, std::shared_ptr<bool> over, std::function<void()> done) {
  if (*over) return done();
  answerWithin<bool>(kCookieBound, [](auto answer) { cookieStore().removeAllCookies(std::move(answer)); },
                     [attemptsLeft, over, done = std::move(done)](std::optional<bool> cleared) mutable {
                       if (*over || (cleared && *cleared)) return done();
                       readCookies(kCookieBound, [attemptsLeft, over, done = std::move(done)](auto left) mutable {
                         if (*over || (left && left->empty())) return done();
                         if (attemptsLeft <= 1) {
                           std::cerr << "Cookies still in the store after a close: "
                                     << (left ? describe(*left) : std::string("(unreadable)")) << "\n";
                           return done();
                         }
                         emptyJar(attemptsLeft - 1, over, std::move(done));
                       });
                     });
}

// The entry whose state is in the store now, if its screen is open.
struct OpenVisit {
  AppModel model;
  UserDefaultsManager* defaults = nullptr;
  std::weak_ptr<web::WebView> view;
};
std::optional<OpenVisit>& openVisit() {
  static std::optional<OpenVisit> visit;
  return visit;
}
bool isOpenVisit(const std::shared_ptr<web::WebView>& view) {
  return openVisit() && openVisit()->view.lock() == view;
}

// What one read of the page and the jar gave, to be written in one go.
struct Captured {
  std::optional<Cookies> cookies;
  std::optional<nlohmann::json> localStorage;
  std::string origin;
};

// Cookies a capture could not save: they stay in the store, and the next
// restore (which must empty the store) tries once more first.
struct Unsaved {
  AppModel model;
  Captured captured;
  UserDefaultsManager* defaults = nullptr;
};
std::optional<Unsaved>& unsaved() {
  static std::optional<Unsaved> left;
  return left;
}

// Writes one capture: the entry's cookies and local storage land together or
// not at all, so the entry is never half one visit and half another.
bool keep(const AppModel& model, UserDefaultsManager& defaults, const Captured& captured) {
  UserDefaultsManager::Session session;
  // Without an identifier the cookies have nowhere to go; the local storage
  // still has its key.
  if (model.id) session.cookies = captured.cookies;
  session.localStorage = captured.localStorage;
  session.localOrigin = captured.origin;
  if (!session.cookies && !session.localStorage) return true;
  return defaults.saveSession(session, WebScreenRules::cookiesKey(model), WebScreenRules::localStorageKey(model),
                              WebScreenRules::localOriginKey(model));
}

void saveUnsavedBeforeTheyGo() {
  auto left = std::move(unsaved());
  unsaved().reset();
  if (!left) return;
  const auto id = left->model.id.value_or("");
  if (keep(left->model, *left->defaults, left->captured))
    std::cerr << "Saved the cookies and local storage of " << id << " that an earlier close could not save.\n";
  else
    std::cerr << "Still could not save the cookies of " << id << "; the next entry replaces them.\n";
}

// A cookie the page's scripts write travels to the store apart from the
// page's answers, and one still on its way when the page ends is lost. So a
// closing page ends only once the store holds every cookie its scripts saw
// (the values as they saw them), or after kWritesBound: a page may see a
// cookie the store shows otherwise.
using PageCookies = std::vector<std::pair<std::string, std::string>>;
constexpr auto kWritesBound = 250ms;
constexpr auto kWritesPoll = 5ms;

void whenStoreHolds(const std::string& url, std::shared_ptr<PageCookies> seen,
                    std::chrono::steady_clock::time_point until, std::shared_ptr<bool> over,
                    std::function<void()> then) {
  if (*over) return;
  if (seen->empty() || (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)) return then();
  answerWithin<Cookies>(
      kCookieBound, [url](auto answer) { cookieStore().getCookies(url, std::move(answer)); },
      [url, seen, until, over, then = std::move(then)](std::optional<Cookies> inStore) mutable {
        if (*over) return;
        if (!inStore) return then();
        std::set<std::pair<std::string, std::string>> held;
        for (auto& cookie : *inStore) held.emplace(std::move(cookie.name), std::move(cookie.value));
        const bool all = std::all_of(seen->begin(), seen->end(), [&](const auto& cookie) { return held.count(cookie); });
        if (all) return then();
        if (std::chrono::steady_clock::now() >= until) {
          std::cerr << "Cookies the page wrote had not reached the store when it closed; they are not saved.\n";
          return then();
        }
        dispatch::MainQueue::after(kWritesPoll, [url, seen, until, over, then = std::move(then)]() mutable {
          whenStoreHolds(url, seen, until, over, std::move(then));
        });
      });
}

// Reads the page's local storage within the deadline; nothing when the page
// did not answer in time.
void readLocalStorage(const std::shared_ptr<web::WebView>& view,
                      std::function<void(std::optional<web::ScriptResult>)> then) {
  answerWithin<web::ScriptResult>(
      WebSessionSwap::kScriptBound,
      [view](auto answer) { view->evaluateJavaScript(WebScreenRules::captureScript(), std::move(answer)); },
      std::move(then));
}

// The page's local storage as it is to be saved; nothing when the script
// failed or gave something else (the saved one is then kept).
void takeLocalStorage(Captured& captured, const web::ScriptResult& result, const std::string& origin) {
  if (!result.succeeded()) return;
  auto decoded = data::LocalStorageCodec::fromCaptureJSON(result.json);
  if (!decoded.storage) {
    std::cerr << "The page's local storage could not be read (" << decoded.error << "); the saved one is kept."
              << std::endl;
    return;
  }
  captured.localStorage = data::LocalStorageCodec::toDictionary(*decoded.storage);
  captured.origin = origin;
}

// Saving the open visit whenever its cookies change (a sign-in by a
// background request loads no page): once the jar has been quiet for
// kChangeQuiet, so a page that keeps rewriting its cookies is saved now and
// then rather than on every write.
constexpr auto kChangeQuiet = 500ms;
struct ChangeSaves {
  web::CookieStore::Observation observation;
  std::chrono::steady_clock::time_point lastChange;
  bool pending = false;
  // Bumped for every visit, so that a wait begun for one never saves another.
  unsigned generation = 0;
};
ChangeSaves& changeSaves() {
  static ChangeSaves saves;
  return saves;
}

void saveOpenVisitOnceQuiet(unsigned generation, std::chrono::milliseconds wait) {
  dispatch::MainQueue::after(wait, [generation] {
    auto& saves = changeSaves();
    if (saves.generation != generation || !saves.pending) return;
    const auto quiet = std::chrono::steady_clock::now() - saves.lastChange;
    if (quiet < kChangeQuiet)
      return saveOpenVisitOnceQuiet(
          generation, std::chrono::ceil<std::chrono::milliseconds>(kChangeQuiet - quiet) + 1ms);
    saves.pending = false;
    if (!openVisit()) return;
    if (auto view = openVisit()->view.lock())
      WebSessionSwap::checkpoint(openVisit()->model, *openVisit()->defaults, view);
  });
}

void watchOpenVisitsCookies() {
  auto& saves = changeSaves();
  ++saves.generation;
  saves.pending = false;
  saves.observation = cookieStore().observeChanges([generation = saves.generation] {
    auto& saves = changeSaves();
    if (saves.generation != generation) return;
    saves.lastChange = std::chrono::steady_clock::now();
    if (saves.pending) return;
    saves.pending = true;
    saveOpenVisitOnceQuiet(generation, kChangeQuiet);
  });
}

void stopWatchingCookies() {
  auto& saves = changeSaves();
  ++saves.generation;
  saves.pending = false;
  saves.observation.stop();
}

}  // namespace

web::WebViewConfiguration WebSessionSwap::configurationFor(const AppModel& model,
                                                           UserDefaultsManager& defaults) {
  using Documents = web::UserScript::Documents;
  web::WebViewConfiguration configuration;
  configuration.addUserScript(web::UserScript(WebScreenRules::clearScript(), Documents::firstOfEachOrigin));

  auto& store = defaults.userDefaults;
  const auto dictionary =
      store.dictionaryForKey(WebScreenRules::localStorageKey(model)).value_or(nlohmann::json::object());
  auto origin = store.stringForKey(WebScreenRules::localOriginKey(model)).value_or("");
  // Nothing captured yet (or nothing committed when it was): the entry's own page.
  if (origin.empty()) origin = web::SecurityOrigin::ofURL(model.url.value_or(""));
  if (auto refill = WebScreenRules::refillScript(dictionary))
    configuration.addUserScript(web::UserScript(*refill, Documents::firstOfEachOrigin, origin));
  return configuration;
}

struct WebSessionSwap::Restore::State {
  AppModel model;
  UserDefaultsManager* defaults = nullptr;
  std::shared_ptr<web::WebView> view;
  web::URLRequest request;
  // The store has the cookies (or did not answer in time); the swap step
  // waits for the view with `done`.
  bool cookiesIn = false;
  bool loaded = false;
  SessionSwapCoordinator::Done done;

  void loadWhenReady() {
    if (!cookiesIn || !view || loaded) return;
    loaded = true;
    view->load(request);
    auto finish = std::move(done);
    done = nullptr;
    if (finish) finish();
  }
};

WebSessionSwap::Restore WebSessionSwap::restoreCookies(const AppModel& model, UserDefaultsManager& defaults) {
  Restore restore;
  restore.state_ = std::make_shared<Restore::State>();
  restore.state_->model = model;
  restore.state_->defaults = &defaults;
  auto cookies = defaults.loadCookies(WebScreenRules::cookiesKey(model));
  SessionSwapCoordinator::shared().enqueue(
      "restore",
      [cookies = std::move(cookies), state = restore.state_](SessionSwapCoordinator::Done done) mutable {
        saveUnsavedBeforeTheyGo();
        state->done = std::move(done);
        // The whole jar is replaced: whatever an earlier visit left (a close
        // without capture, a capture that ran out of time) is gone first.
        answerWithin<bool>(
            kRestoreBound - 200ms,
            [cookies = std::move(cookies)](auto answer) { cookieStore().replaceAllCookies(cookies, std::move(answer)); },
            [state](std::optional<bool> replaced) {
              if (!replaced) std::cerr << "The cookie store did not answer; the page loads without waiting.\n";
              state->cookiesIn = true;
              state->loadWhenReady();
            });
      },
      kRestoreBound);
  return restore;
}

void WebSessionSwap::Restore::loadIn(std::shared_ptr<web::WebView> view, web::URLRequest request) {
  auto& state = *state_;
  if (state.view) return;  // one view per visit
  openVisit() = OpenVisit{state.model, state.defaults, view};
  watchOpenVisitsCookies();
  // For when the page cannot be asked at its close: its process went away
  // together with the application (a desktop session ending stops every
  // process of the application at once).
  view->keepLocalStorageAsWritten();
  state.view = std::move(view);
  state.request = std::move(request);
  state.loadWhenReady();
}

void WebSessionSwap::restoreAndLoad(const AppModel& model, UserDefaultsManager& defaults,
                                    std::shared_ptr<web::WebView> view, web::URLRequest request) {
  restoreCookies(model, defaults).loadIn(std::move(view), std::move(request));
}

void WebSessionSwap::checkpoint(const AppModel& model, UserDefaultsManager& defaults,
                                std::shared_ptr<web::WebView> view) {
  if (!model.id) return;  // nowhere to keep it
  SessionSwapCoordinator::shared().enqueue(
      "save",
      [model, &defaults, view](SessionSwapCoordinator::Done done) {
        // Closed meanwhile: its capture has the last word. Nothing committed
        // yet: the page has shown nothing of the visit to save.
        if (!isOpenVisit(view) || view->hasEnded() || view->committedOrigin().empty()) return done();
        readLocalStorage(view, [model, &defaults, view, done](std::optional<web::ScriptResult> result) {
          // The page's process went: the jar may have gone with it, and
          // an empty read must not replace the saved login.
          if (!isOpenVisit(view) || (result && result->pageGone)) return done();
          auto captured = std::make_shared<Captured>();
          if (result) takeLocalStorage(*captured, *result, view->committedOrigin());
          readCookies(kCookieBound, [model, &defaults, view, done, captured](std::optional<Cookies> cookies) {
            // Without the jar the local storage alone would be paired with
            // an older save's cookies: the entry keeps its last save whole.
            if (!isOpenVisit(view) || !cookies) return done();
            captured->cookies = std::move(cookies);
            if (!keep(model, defaults, *captured))
              std::cerr << "Could not save the session of " << *model.id << " as it goes.\n";
            done();
          });
        });
      },
      kCheckpointBound);
}

void WebSessionSwap::forget(const std::shared_ptr<web::WebView>& view) {
  if (!isOpenVisit(view)) return;
  openVisit().reset();
  stopWatchingCookies();
}

namespace {

// 3. Every cookie of the store, saved with the local storage under the
// entry, and the jar emptied. The clear is sent right behind the read: the
// store answers its requests in order, so it empties the jar only once the
// read has it all, and it does so while the answer is converted and written.
// Cookies that could not be written go back into the store, where they were.
void takeCookiesAndEmptyJar(const AppModel& model, UserDefaultsManager& defaults, std::shared_ptr<bool> over,
                            std::function<void()> end, std::shared_ptr<Captured> captured, bool pageGone,
                            std::function<void()> whileReading) {
  struct Close {
    int pending = 2;  // the read's answer handled, the clear answered
    std::optional<Cookies> saved;
  };
  auto close = std::make_shared<Close>();
  auto oneDone = [close, over, end] {
    if (*over || --close->pending > 0) return;
    if (close->saved) std::cout << describe(*close->saved) << std::endl;
    end();
  };
  readCookies(kCookieBound, [model, &defaults, over, captured, pageGone, close, oneDone](
                                std::optional<Cookies> cookies) {
    if (*over) return;
    if (!cookies) {
      // Saving the local storage alone would pair it with an older visit's
      // cookies: the entry keeps its last save.
      std::cerr << "The cookie store did not answer; the entry keeps its last saved session.\n";
      return oneDone();
    }
    // A page whose process went away unasked may have taken the engine's jar
    // with it: an empty jar then says nothing about the login, which stays as
    // the visit last saved it.
    if (pageGone && cookies->empty())
      std::cerr << "The page of " << model.id.value_or("")
                << " had gone and the jar is empty; its saved cookies are kept.\n";
    else
      captured->cookies = *cookies;
    if (keep(model, defaults, *captured)) {
      close->saved = std::move(cookies);
      return oneDone();
    }
    // Kept where they were rather than lost; the next restore tries once more.
    std::cerr << "Could not save the cookies of " << model.id.value_or("")
              << " (nor its local storage); they stay in the store for now.\n";
    unsaved() = Unsaved{model, *captured, &defaults};
    ++close->pending;
    cookieStore().replaceAllCookies(*cookies, [oneDone](bool) { oneDone(); });
    oneDone();
  });
  emptyJar(3, over, oneDone);
  // The store answers on a later turn: until then there is time for this.
  whileReading();
}

}  // namespace

void WebSessionSwap::capture(const AppModel& model, UserDefaultsManager& defaults,
                             std::shared_ptr<web::WebView> view, std::function<void()> finished) {
  forget(view);
  SessionSwapCoordinator::shared().enqueue(
      "capture",
      [model, &defaults, view, finished](SessionSwapCoordinator::Done done) {
        // Past the bound the next entry goes on, and nothing of this capture
        // may touch the store or the defaults any more.
        auto over = std::make_shared<bool>(false);
        auto end = [over, finished, done] {
          if (*over) return;
          *over = true;
          if (finished) finished();
          done();
        };
        dispatch::MainQueue::after(kCaptureBound, [over, end, model] {
          if (*over) return;
          std::cerr << "Closing " << model.id.value_or("")
                    << " took too long; what it had not saved by then is dropped and the next entry goes on.\n";
          end();
        });

        // 1. Local storage, while the page still runs. Kept aside until the
        // cookies are read, so that both are written together.
        auto captured = std::make_shared<Captured>();
        auto pageGone = std::make_shared<bool>(false);
        readLocalStorage(view, [model, &defaults, view, over, end, captured, pageGone](
                                   std::optional<web::ScriptResult> result) {
          if (*over) return;
          const std::string origin = view->committedOrigin();
          *pageGone = result && result->pageGone;

          // The answer is decoded while the jar is read, which waits for the
          // page to end.
          auto decode = [view, captured, pageGone, result = std::move(result), origin] {
            if (*pageGone) {
              // Asked too late: what the page last wrote stands in for it.
              if (auto written = view->localStorageAsWritten()) {
                takeLocalStorage(*captured, written->storage, written->origin);
                std::cout << "nil (the page had gone; its local storage as it last wrote it)" << std::endl;
              } else {
                std::cout << "The page had gone; its local storage stays as it was saved." << std::endl;
              }
            } else if (result) {
              takeLocalStorage(*captured, *result, origin);
              std::cout << (result->error ? *result->error : std::string("nil")) << std::endl;
            } else {
              std::cout << "The page did not answer in time; its local storage stays as it was saved." << std::endl;
            }
          };

          // 2. The page ends, once what its scripts wrote is in the store:
          // nothing of it can write a cookie after this. Cookies that came
          // with responses are in the store already.
          auto endPage = [model, &defaults, view, over, end, captured, pageGone, decode = std::move(decode)]() mutable {
            answerWithin<bool>(
                kEndBound, [view](auto answer) { view->endPage([answer] { answer(true); }); },
                [model, &defaults, over, end, captured, pageGone, decode = std::move(decode)](std::optional<bool>) {
                  if (*over) return;
                  takeCookiesAndEmptyJar(model, defaults, over, end, captured, *pageGone, decode);
                });
          };
          if (*pageGone || !view->scriptsWroteCookies()) return endPage();
          answerWithin<PageCookies>(
              WebSessionSwap::kScriptBound, [view](auto answer) { view->cookiesInPage(std::move(answer)); },
              [view, over, endPage = std::move(endPage)](std::optional<PageCookies> seen) mutable {
                if (*over) return;
                if (!seen) return endPage();
                whenStoreHolds(view->url(), std::make_shared<PageCookies>(std::move(*seen)),
                               std::chrono::steady_clock::now() + kWritesBound, over, std::move(endPage));
              });
        });
      },
      kCaptureBound + 1000ms);
}

void WebSessionSwap::captureOpenVisit(std::function<void()> finished) {
  if (auto visit = openVisit()) {
    if (auto view = visit->view.lock()) capture(visit->model, *visit->defaults, view);
    openVisit().reset();
  }
  SessionSwapCoordinator::shared().whenIdle(std::move(finished));
}
