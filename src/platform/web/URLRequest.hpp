#pragma once
#include <chrono>
#include <string>

namespace web {

// A page to load. The protocol's own caching rules apply; when the page's own
// document has not arrived before the timeout passes, the load is stopped
// and reported as failed (what the document loads afterwards has no deadline).
struct URLRequest {
  std::string url;
  std::chrono::milliseconds timeoutInterval = std::chrono::seconds(60);
};

}  // namespace web
