#include <memory>

#include "app/AppDelegate.hpp"
#include "app/SceneDelegate.hpp"
#include "platform/services/core/Bundle.hpp"
#include "platform/ui/Application.hpp"

namespace {

// Languages written right to left: screens lay out mirrored for them.
bool writesRightToLeft(const std::optional<std::string>& language) {
  return language && (*language == "ar" || *language == "he" || *language == "fa" || *language == "ur");
}

}  // namespace

int main(int argc, char** argv) {
  static std::unique_ptr<SceneDelegate> scene;
  return ui::Application::run(argc, argv, [] {
    ui::Application::setRightToLeft(writesRightToLeft(services::Bundle::currentLanguageCode()));
    auto& app = AppDelegate::shared();
    app.didFinishLaunching();
    scene = std::make_unique<SceneDelegate>();
    scene->willConnect(app.configurationForConnectingScene());
  });
}
