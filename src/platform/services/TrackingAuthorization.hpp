#pragma once
#include <functional>

namespace services {

// The tracking-authorisation prompt: asked once, over whatever screen is on
// top, with "Ask App Not to Track" and "Allow". The answer is kept here (a
// small file in the state folder) so the prompt is not asked again; the
// product itself ignores it.
class TrackingAuthorization {
 public:
  enum class Status { NotDetermined, Denied, Authorized };

  static Status status();
  // Completion runs on the main queue with the answer (at once when known).
  static void requestAuthorization(std::function<void(Status)> completion);
};

}  // namespace services
