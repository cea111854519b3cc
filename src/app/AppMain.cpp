#include "app/AppMain.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/AppDelegate.hpp"
#include "app/SceneDelegate.hpp"
#include "modules/WebScreens.hpp"
#include "platform/data/FolderLock.hpp"
#include "platform/data/Paths.hpp"
#include "platform/services/core/Bundle.hpp"
#include "platform/ui/Application.hpp"

namespace {

// Languages written right to left: screens lay out mirrored for them.
bool writesRightToLeft(const std::optional<std::string>& language) {
  return language && (*language == "ar" || *language == "he" || *language == "fa" || *language == "ur");
}

}  // namespace

int AppMain::run(int argc, char** argv) {
  using namespace std::chrono_literals;
  // Everything the process (and the web engine it starts) writes is the
  // user's own: logins, the PIN verifier, site data.
  data::Paths::usePrivateFileModes();
  // One process per data folder, held for the life of the process: two
  // writers on one set of stores would overwrite each other's logins.
  static auto* lock = new data::FolderLock(data::Paths::dataDirectory());
  // The scene lives as long as the process: nothing of it is torn down
  // after the run loop has ended (its views would outlive GTK's).
  static SceneDelegate* scene = nullptr;
  // Closing the window or being asked to stop ends the visit of an open
  // entry as its close button does, so that its login is kept.
  ui::Application::setWillTerminate([](ui::Application::Done done) { WebScreens::captureOpenVisit(done); });
  // Launched again while ending: the saving has finished, and the launch
  // gets what any launch gets, a new scene that leads to the main screen.
  ui::Application::setWillResume([] {
    auto* ended = scene;
    scene = new SceneDelegate();
    scene->willConnect(AppDelegate::shared().configurationForConnectingScene());
    delete ended;
  });

  ui::Application::Instance instance;
  instance.key = lock->folder().string();
  instance.take = [](bool waitWhileEnding) {
    return waitWhileEnding ? lock->takeOnceHolderEnds(ui::Application::kTerminationBound + 2s) : lock->tryTake();
  };
  instance.noteEnding = [](bool ending) { lock->noteEnding(ending); };
  instance.refusal = "Brindlecove is already running on " + lock->folder().string() +
                     " in another process, which cannot be brought forward; close it first.";
  return ui::Application::run(argc, argv, std::move(instance), [] {
    ui::Application::setRightToLeft(writesRightToLeft(services::Bundle::currentLanguageCode()));
    auto& app = AppDelegate::shared();
    app.didFinishLaunching();
    scene = new SceneDelegate();
    scene->willConnect(app.configurationForConnectingScene());
  });
}
