#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/core/RemoteConfigSettings.hpp"

namespace dispatch {
class SerialQueue;
}

namespace services {

enum class RemoteConfigFetchStatus { noFetchYet, success, failure, throttled };

struct RemoteConfigError {
  std::string message;
};

// Our remote-configuration client: GETs a flat JSON object of key to boolean
// from the deployment's URL, keeps it as the fetched configuration and makes
// it the active one on activate. Values are read from the active one.
//
// fetch must be called on the main thread; its completion arrives there.
// activate completes on the client's own worker thread.
class RemoteConfig {
 public:
  using FetchCompletion = std::function<void(RemoteConfigFetchStatus, std::optional<RemoteConfigError>)>;
  using ActivateCompletion = std::function<void(bool changed, std::optional<RemoteConfigError>)>;

  // The document is a flat object of a few booleans; anything longer is not
  // one, and is never held in memory whole.
  static constexpr std::size_t maximumDocumentSize = 64 * 1024;

  // The default instance, made by AppPlatform::configure() with the URL of
  // the deployment. Using it before configure stops the process.
  static RemoteConfig& remoteConfig();

  explicit RemoteConfig(std::string url);
  ~RemoteConfig();
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  void setConfigSettings(const RemoteConfigSettings& settings);
  RemoteConfigSettings configSettings() const;

  // Asks the server unless the last successful fetch is younger than
  // expirationDuration (then it succeeds from what was fetched) or younger
  // than the minimum fetch interval (then it is throttled). An answer longer
  // than maximumDocumentSize, or not complete within the settings' fetch
  // timeout, is dropped and the fetch fails.
  void fetch(double expirationDuration, FetchCompletion completion);

  // Makes the most recent fetch the active configuration. changed tells
  // whether any value differs from the previous active configuration; an
  // error says there was nothing new to activate.
  void activate(ActivateCompletion completion);

  // A key that the active configuration does not hold reads false.
  bool boolValue(const std::string& key) const;

  RemoteConfigFetchStatus lastFetchStatus() const;

  const std::string& url() const { return url_; }

 private:
  friend class AppPlatform;
  static void registerDefaultInstance(std::string url);

  struct State;
  struct Request;
  std::string url_;
  std::shared_ptr<State> state_;
  std::unique_ptr<dispatch::SerialQueue> activationQueue_;
};

}  // namespace services
