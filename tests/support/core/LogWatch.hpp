#pragma once
#include <string>
#include <vector>

namespace testsupport {

// Every GLib, GTK or WebKit warning or critical printed while a test runs
// fails that test; one printed outside any test (at start-up or exit) fails
// the run. Installed once by the test mains, before anything logs.
void watchLogs();

// Warnings and criticals seen outside any test so far.
int strayLogCount();

}  // namespace testsupport
