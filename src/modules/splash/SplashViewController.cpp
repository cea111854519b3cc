/*
 * Shows the logo centred on white, asks the ConfigManager to fetch, and on its answer routes once
 * to the next screen. Routing first waits for one drawn frame of the logo when the view can defer
 * work until after its next frame. It then reads the onboarding flag, lets SplashRules pick one of
 * three screens and pushes it. Callbacks hold only a weak reference, so a released splash routes
 * nowhere.
 */
#include "modules/splash/SplashViewController.hpp"

#include "managers/ConfigManager.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/main/MainViewController.hpp"
#include "modules/splash/SplashRules.hpp"
#include "modules/welcome/FirstWelcomeViewController.hpp"
#include "modules/welcome/controller2/WelcomeTourViewController.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/NavigationController.hpp"
#include "resources/Assets.hpp"

SplashViewController::SplashViewController(ConfigManager& configManager, UserDefaultsManager& storage)
    : logoView(std::make_shared<ui::ImageView>(Assets::loadImage("Logo"))),
      configManager(configManager),
      storage(storage) {
  logoView->setContentMode(ui::ContentMode::ScaleAspectFit);
}

void SplashViewController::viewDidLoad() {
  std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
  configManager.fetch([weakSelf] {
    if (auto self = std::static_pointer_cast<SplashViewController>(weakSelf.lock())) self->route();
  });
  view()->setBackgroundColor(ui::Color::white());
  view()->addSubview(logoView);
  logoView->makeConstraints([](ui::ConstraintMaker& make) {
    make.centerEqualToSuperview();
    make.size(120, 120);
  });
}

void SplashViewController::route() {
  // routed_ turns a second answer, or a later after-frame call, into a no-op, so only one screen
  // is ever pushed.
  if (routed_) return;
  // The logo is drawn once before the splash gives way, however soon the
  // answer comes: the window never opens on a half-built screen.
  if (!drawn_) {
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    const bool waiting = view()->afterNextFrame([weakSelf] {
      if (auto self = std::static_pointer_cast<SplashViewController>(weakSelf.lock())) {
        self->drawn_ = true;
        self->route();
      }
    });
    // When afterNextFrame returns false nothing was deferred, so routing goes on at once with
    // drawn_ still false.
    if (waiting) return;
  }
  routed_ = true;
  // Read now, not at load: the answer decides, whenever it comes.
  const bool isOndord = storage.userDefaults.boolForKey("isOndord");
  std::shared_ptr<ui::ViewController> next;
  switch (SplashRules::destination(isOndord, configManager.newOnboardingEnabled())) {
    case SplashDestination::MainScreen: next = std::make_shared<MainViewController>(); break;
    case SplashDestination::WelcomeTour:
      next = std::make_shared<WelcomeTourViewController>(WelcomeTourItem::defaultItems());
      break;
    case SplashDestination::FirstWelcome: next = std::make_shared<FirstWelcomeViewController>(); break;
  }
  // Without a navigation controller nothing is pushed, yet routed_ stays true.
  if (auto nav = navigationController()) nav->pushViewController(next, true);
}
