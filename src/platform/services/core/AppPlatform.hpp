#pragma once

namespace services {

// The app-platform configure call made first thing at launch: starts the
// crash reporter, makes the analytics logger usable and registers the
// default remote-configuration client with the deployment's URL (Info.json
// "remoteConfigURL"). Runs once; later calls do nothing.
class AppPlatform {
 public:
  static void configure();
  static bool isConfigured();
};

}  // namespace services
