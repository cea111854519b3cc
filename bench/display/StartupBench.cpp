// Start-up against a bare gtkmm window started the same way in the same run:
// from exec to the first frame drawn, and for the application from exec to
// the first frame that shows the main screen (a returning user's start).
// Run under a display (xvfb-run -a).
#include <cstdio>
#include <string>
#include <vector>

#include "../support/Launch.hpp"
#include "../support/Seed.hpp"

using namespace benchsupport;
using namespace std::chrono_literals;

int main() {
  constexpr int kRounds = 9;
  const std::string entry = "Bench Entry";
  useScratchFolders();
  seedReturningUser(entry, "http://127.0.0.1:9/");

  // One start of each first, so neither side pays for a cold disk cache.
  {
    Launched warm(BRINDLECOVE_BARE_WINDOW, {});
    warm.microsecondsTo("frame");
  }
  {
    Launched warm(BRINDLECOVE_APP, {}, {{"BRINDLECOVE_PROBE_MARKER", entry}});
    warm.microsecondsTo("marker");
  }

  std::vector<double> bareFrame, appFrame, appMain;
  for (int round = 0; round < kRounds; ++round) {
    {
      Launched bare(BRINDLECOVE_BARE_WINDOW, {});
      bareFrame.push_back(bare.microsecondsTo("frame") / 1000.0);
    }
    settle(300ms);
    {
      Launched app(BRINDLECOVE_APP, {}, {{"BRINDLECOVE_PROBE_MARKER", entry}});
      appMain.push_back(app.microsecondsTo("marker") / 1000.0);
      appFrame.push_back(app.microsecondsTo("frame") / 1000.0);
    }
    settle(300ms);
  }
  const double bare = median(bareFrame), frame = median(appFrame), main = median(appMain);
  std::printf("start-up, median of %d runs (ms from exec)\n", kRounds);
  std::printf("bare gtkmm window, first frame   %8.1f\n", bare);
  std::printf("app, first (splash) frame        %8.1f  ratio %.2f  target <= 1.30\n", frame, frame / bare);
  std::printf("app, main screen drawn           %8.1f  ratio %.2f\n", main, main / bare);
  return 0;
}
