#pragma once
#include <functional>

namespace net {

enum class PathStatus { satisfied, unsatisfied, requiresConnection };

// One network path update.
struct Path {
  PathStatus status = PathStatus::unsatisfied;
};

// Where path updates come from: the desktop's network monitor, or a test.
class PathSource {
 public:
  using Delivery = std::function<void(const Path&)>;
  virtual ~PathSource() = default;

  // Delivers the current path shortly after, then one path per change, from
  // any thread.
  virtual void start(Delivery deliver) = 0;
  // Nothing is delivered once this returns.
  virtual void cancel() = 0;
};

}  // namespace net
