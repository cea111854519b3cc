#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/services/core/RemoteConfig.hpp"
#include "platform/services/core/RemoteConfigSettings.hpp"

// The two switches that can change without a new build, with their values in
// code, and the once-per-launch fetch that the splash screen waits for.
class ConfigManager : public std::enable_shared_from_this<ConfigManager> {
 public:
  // How long the splash screen waits for the server before going on with
  // the values in code.
  static constexpr std::chrono::milliseconds defaultTimeout{5000};

  // Made on first use with the default remote-configuration client; lives
  // as long as the process.
  static ConfigManager& shared();

  static std::shared_ptr<ConfigManager> create(services::RemoteConfig& config,
                                               std::chrono::milliseconds timeout = defaultTimeout);

  bool showAlert() const { return showAlert_.load(); }
  void setShowAlert(bool value) { showAlert_.store(value); }
  bool newOnboardingEnabled() const { return newOnboardingEnabled_.load(); }
  void setNewOnboardingEnabled(bool value) { newOnboardingEnabled_.store(value); }

  // Fetches and activates the remote values, then calls completion once, on
  // the main queue. Without an answer in time (no network, a failed or
  // throttled fetch, no URL) it completes with the values as they are.
  // Called on the main thread.
  void fetch(std::function<void()> completion);

 private:
  ConfigManager(services::RemoteConfig& config, std::chrono::milliseconds timeout);

  services::RemoteConfig& config;
  services::RemoteConfigSettings settings;
  std::atomic<bool> showAlert_{false};
  std::atomic<bool> newOnboardingEnabled_{true};
  std::chrono::milliseconds timeout;
};
