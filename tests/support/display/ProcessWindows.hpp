#pragma once
#include <gio/gio.h>

#include <string>
#include <vector>

namespace testsupport {

// Top-level windows on the display that are shown and belong to one of the
// given processes (other tests may have windows on the same display); -1
// when the display cannot be opened.
int windowsShownBy(const std::vector<std::string>& pids);

// The process id of a started child, as text.
std::string pidOf(GSubprocess* process);

}  // namespace testsupport
