#include "platform/services/core/AppPlatform.hpp"

#include <atomic>
#include <mutex>

#include "platform/services/core/Analytics.hpp"
#include "platform/services/core/Bundle.hpp"
#include "platform/services/core/CrashReporter.hpp"
#include "platform/services/core/RemoteConfig.hpp"

namespace services {

namespace {
std::atomic<bool> configured{false};
}

void AppPlatform::configure() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The crash reporter first, so that a fault in the rest is reported too.
    CrashReporter::install();
    Analytics::enable();
    RemoteConfig::registerDefaultInstance(Bundle::main()->infoValue("remoteConfigURL").value_or(""));
    configured.store(true);
  });
}

bool AppPlatform::isConfigured() { return configured.load(); }

}  // namespace services
