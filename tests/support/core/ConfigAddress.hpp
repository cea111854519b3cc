#pragma once
#include <string>

namespace testsupport {

// Puts a main bundle in place whose Info.json names `url` as the
// remote-configuration address; every other resource is the real one.
// Call before the app platform is configured.
void useRemoteConfigURL(const std::string& url);

}  // namespace testsupport
