#pragma once
#include <chrono>
#include <string>

namespace web {

// A page to load. The protocol's own caching rules apply; a load that has not
// finished when the timeout passes is stopped and reported as failed.
struct URLRequest {
  std::string url;
  std::chrono::milliseconds timeoutInterval = std::chrono::seconds(60);
};

}  // namespace web
