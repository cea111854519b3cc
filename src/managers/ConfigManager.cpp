#include "managers/ConfigManager.hpp"

#include <cstdio>

#include "platform/dispatch/MainQueue.hpp"

namespace {

// One fetch's completion, run by whichever comes first: the activated
// values or the deadline. Whoever claims it second does nothing.
struct PendingCompletion {
  std::atomic<bool> claimed{false};
  std::function<void()> completion;

  bool claim() { return !claimed.exchange(true); }
};

void runOnMainQueue(const std::shared_ptr<PendingCompletion>& pending) {
  dispatch::MainQueue::async([pending] {
    // Let go of what the completion holds; the deadline's timer may keep
    // `pending` a while longer.
    auto completion = std::move(pending->completion);
    pending->completion = nullptr;
    if (completion) completion();
  });
}

}  // namespace

ConfigManager& ConfigManager::shared() {
  static ConfigManager* const instance = [] {
    // Held by a never-released owner so that shared_from_this works for the
    // fetch and the singleton outlives every callback.
    auto* owner = new std::shared_ptr<ConfigManager>(create(services::RemoteConfig::remoteConfig()));
    return owner->get();
  }();
  return *instance;
}

std::shared_ptr<ConfigManager> ConfigManager::create(services::RemoteConfig& config,
                                                     std::chrono::milliseconds timeout) {
  return std::shared_ptr<ConfigManager>(new ConfigManager(config, timeout));
}

ConfigManager::ConfigManager(services::RemoteConfig& config, std::chrono::milliseconds timeout)
    : config(config), timeout(timeout) {}

void ConfigManager::fetch(std::function<void()> completion) {
  auto pending = std::make_shared<PendingCompletion>();
  pending->completion = std::move(completion);
  auto useValuesInCode = [pending](const char* reason) {
    if (!pending->claim()) return;
    std::fprintf(stderr, "Remote configuration %s; going on with the values in code.\n", reason);
    runOnMainQueue(pending);
  };

  dispatch::MainQueue::after(timeout, [useValuesInCode] { useValuesInCode("did not answer in time"); });

  settings.minimumFetchInterval = 0;
  // The request itself ends at the deadline too, instead of reading on
  // behind the screen that stopped waiting for it.
  settings.fetchTimeout = std::chrono::duration<double>(timeout).count();
  config.setConfigSettings(settings);
  config.fetch(0, [self = shared_from_this(), pending, useValuesInCode](
                      services::RemoteConfigFetchStatus status, std::optional<services::RemoteConfigError>) {
    if (status != services::RemoteConfigFetchStatus::success) return useValuesInCode("is unavailable");
    // An answer after the deadline is ignored, values included.
    if (pending->claimed.load()) return;
    self->config.activate([weakSelf = self->weak_from_this(), pending](bool, std::optional<services::RemoteConfigError>) {
      if (!pending->claim()) return;
      if (auto manager = weakSelf.lock()) {
        manager->showAlert_.store(manager->config.boolValue("showRareUsAlert"));
        manager->newOnboardingEnabled_.store(manager->config.boolValue("newOnboardingEnabled"));
      }
      runOnMainQueue(pending);
    });
  });
}
