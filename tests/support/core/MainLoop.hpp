#pragma once
#include <chrono>
#include <functional>

namespace testsupport {

// Iterates the default main context until pred() holds or the timeout passes.
// Returns whether pred() held.
bool spinUntil(const std::function<bool()>& pred,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Iterates the default main context for a while, handling whatever is due.
void spinFor(std::chrono::milliseconds duration);

}  // namespace testsupport
