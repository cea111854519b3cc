#include "modules/web_screen/WebSessionSwap.hpp"

#include <iostream>

#include "managers/UserDefaultsManager.hpp"
#include "modules/web_screen/SessionSwapCoordinator.hpp"
#include "modules/web_screen/WebScreenRules.hpp"
#include "platform/data/LocalStorageCodec.hpp"
#include "platform/web/CookieStore.hpp"
#include "platform/web/SecurityOrigin.hpp"
#include "platform/web/WebView.hpp"
#include "platform/web/WebsiteDataStore.hpp"

namespace {

web::CookieStore& cookieStore() { return web::WebsiteDataStore::defaultStore().httpCookieStore(); }

std::string describe(const std::vector<web::HTTPCookie>& cookies) {
  std::string text = "[";
  for (const auto& cookie : cookies) {
    if (text.size() > 1) text += ", ";
    // Names and where they belong; values are credentials and stay out of logs.
    text += "<" + cookie.name + " " + cookie.domain + cookie.path + ">";
  }
  return text + "]";
}

// Clears the jar and checks it stayed empty: a page that is still running
// can set a cookie between two requests.
void emptyJar(int attemptsLeft, std::function<void()> done) {
  cookieStore().removeAllCookies([attemptsLeft, done = std::move(done)](bool) mutable {
    cookieStore().getAllCookies([attemptsLeft, done = std::move(done)](auto left) mutable {
      if (left.empty()) return done();
      if (attemptsLeft <= 1) {
        std::cerr << "Cookies still in the store after a close: " << describe(left) << "\n";
        return done();
      }
      emptyJar(attemptsLeft - 1, std::move(done));
    });
  });
}

bool sameCookie(const web::HTTPCookie& a, const web::HTTPCookie& b) {
  return a.name == b.name && a.domain == b.domain && a.path == b.path;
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

void WebSessionSwap::restoreAndLoad(const AppModel& model, UserDefaultsManager& defaults,
                                    std::shared_ptr<web::WebView> view, web::URLRequest request) {
  auto cookies = defaults.loadCookies(WebScreenRules::cookiesKey(model));
  SessionSwapCoordinator::shared().enqueue(
      "restore", [cookies = std::move(cookies), view, request](SessionSwapCoordinator::Done done) {
        cookieStore().replaceAllCookies(cookies, [cookies, view, request, done](bool) {
          view->load(request);
          done();
          // The store may refuse some (expired since the close, say); only
          // worth a line on the console, so it does not hold up the page.
          cookieStore().getAllCookies([cookies](auto kept) {
            for (const auto& cookie : cookies) {
              bool found = false;
              for (const auto& other : kept) found = found || sameCookie(cookie, other);
              if (!found) std::cerr << "Cookie not restored: " << describe({cookie}) << "\n";
            }
          });
        });
      });
}

void WebSessionSwap::capture(const AppModel& model, UserDefaultsManager& defaults,
                             std::shared_ptr<web::WebView> view, std::function<void()> finished) {
  SessionSwapCoordinator::shared().enqueue(
      "capture", [model, &defaults, view, finished](SessionSwapCoordinator::Done done) {
        view->evaluateJavaScript(
            WebScreenRules::captureScript(),
            [model, &defaults, view, finished, done](web::ScriptResult result) {
              auto captured = data::LocalStorageCodec::fromCaptureJSON(result.json);
              if (result.succeeded() && !captured.storage)
                std::cerr << "The page's local storage could not be read (" << captured.error
                          << "); the saved one is kept." << std::endl;
              if (result.succeeded() && captured.storage) {
                defaults.userDefaults.setDictionary(WebScreenRules::localStorageKey(model),
                                                    data::LocalStorageCodec::toDictionary(*captured.storage));
                defaults.userDefaults.setString(WebScreenRules::localOriginKey(model),
                                                view->committedOrigin());
              }
              std::cout << (result.error ? *result.error : std::string("nil")) << std::endl;

              // No more requests from the page while its cookies are read.
              view->stopLoading();
              cookieStore().getAllCookies([model, &defaults, finished, done](auto cookies) {
                if (model.id) defaults.saveCookies(cookies, *model.id);
                emptyJar(3, [cookies, finished, done] {
                  std::cout << describe(cookies) << std::endl;
                  if (finished) finished();
                  done();
                });
              });
            });
      });
}
