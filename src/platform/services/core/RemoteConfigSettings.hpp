#pragma once

namespace services {

// Settings handed to the remote-configuration client.
struct RemoteConfigSettings {
  // A fetch sooner than this after the last successful one is throttled
  // (served from nothing new) instead of asking the server again.
  double minimumFetchInterval = 43200.0;  // seconds
  // A fetch whose answer has not fully arrived after this long is cancelled
  // and fails.
  double fetchTimeout = 60.0;  // seconds
};

}  // namespace services
