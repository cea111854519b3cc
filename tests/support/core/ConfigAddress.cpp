/*
 * Replaces the main bundle with one that reads through to the real bundle but rewrites Info.json,
 * setting its remoteConfigURL key to the given address and serialising it again.
 */
#include "support/core/ConfigAddress.hpp"

#include <nlohmann/json.hpp>

#include "platform/services/core/Bundle.hpp"

namespace testsupport {

void useRemoteConfigURL(const std::string& url) {
  auto real = services::Bundle::main();
  services::Bundle::replaceMain(std::make_shared<services::Bundle>(
      [real, url](const std::string& path) -> std::optional<std::string> {
        auto data = real->resourceData(path);
        // Other paths and a missing Info.json pass through unchanged; an Info.json that is not
        // valid JSON makes parse throw.
        if (path != "Info.json" || !data) return data;
        auto info = nlohmann::json::parse(*data);
        info["remoteConfigURL"] = url;
        return info.dump();
      },
      real->languageCode()));
}

}  // namespace testsupport
