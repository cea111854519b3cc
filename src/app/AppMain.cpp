#include "app/AppMain.hpp"

#include <memory>
#include <optional>
#include <string>

#include "app/AppDelegate.hpp"
#include "app/SceneDelegate.hpp"
#include "modules/WebScreens.hpp"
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
  // Everything the process (and the web engine it starts) writes is the
  // user's own: logins, the PIN verifier, site data.
  data::Paths::usePrivateFileModes();
  // The scene lives as long as the process: nothing of it is torn down
  // after the run loop has ended (its views would outlive GTK's).
  static SceneDelegate* scene = nullptr;
  // Closing the window or being asked to stop ends the visit of an open
  // entry as its close button does, so that its login is kept.
  ui::Application::setWillTerminate([](ui::Application::Done done) { WebScreens::captureOpenVisit(done); });
  return ui::Application::run(argc, argv, [] {
    ui::Application::setRightToLeft(writesRightToLeft(services::Bundle::currentLanguageCode()));
    auto& app = AppDelegate::shared();
    app.didFinishLaunching();
    scene = new SceneDelegate();
    scene->willConnect(app.configurationForConnectingScene());
  });
}
