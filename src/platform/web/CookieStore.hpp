#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/web/HTTPCookie.hpp"

typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace web {

// The cookie jar of the shared website data store. Every operation is a
// request to the network process; its completion runs on the main thread.
// A successful set only means the request went through: libsoup silently
// drops cookies it will not keep (expired, public suffix, malformed), so a
// caller that must know reads the jar back.
class CookieStore {
 public:
  using Completion = std::function<void(bool succeeded)>;
  using CookiesCompletion = std::function<void(std::vector<HTTPCookie> cookies)>;

  explicit CookieStore(WebKitNetworkSession* session);

  void setCookie(const HTTPCookie& cookie, Completion completion = {});
  void getAllCookies(CookiesCompletion completion);
  // The cookies a request to `url` would carry.
  void getCookies(const std::string& url, CookiesCompletion completion);
  // Matches name, value, domain and path: a cookie changed since it was read
  // is not deleted.
  void deleteCookie(const HTTPCookie& cookie, Completion completion = {});

  // Whole-jar operations for swapping one account's cookies for another's:
  // the jar afterwards holds exactly `cookies` (those libsoup accepts).
  void replaceAllCookies(const std::vector<HTTPCookie>& cookies, Completion completion);
  // Empties the jar in one request; a cookie that a running page sets
  // meanwhile may come in after it, so callers that must be sure read the
  // jar again.
  void removeAllCookies(Completion completion);

  // Stops telling once destroyed (or on stop()).
  class Observation {
   public:
    Observation() = default;
    explicit Observation(std::function<void()> stop) : stop_(std::move(stop)) {}
    Observation(Observation&& other) noexcept : stop_(std::exchange(other.stop_, {})) {}
    Observation& operator=(Observation&& other) noexcept {
      if (this != &other) {
        stop();
        stop_ = std::exchange(other.stop_, {});
      }
      return *this;
    }
    ~Observation() { stop(); }
    void stop() {
      if (auto stop = std::exchange(stop_, {})) stop();
    }

   private:
    std::function<void()> stop_;
  };
  // `changed` runs on the main thread whenever any cookie of the jar is set,
  // changed or removed, whoever did it (a page, a response, this class).
  [[nodiscard]] Observation observeChanges(std::function<void()> changed);

 private:
  WebKitNetworkSession* session_;
};

}  // namespace web
