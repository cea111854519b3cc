#include "modules/web_screen/WebScreen.hpp"

#include <chrono>

#include "custom_elements/PresentAlert.hpp"
#include "managers/NetworkMonitorObserver.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/web_screen/WebScreenRules.hpp"
#include "modules/web_screen/SpareWebView.hpp"
#include "modules/web_screen/WebSessionSwap.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/web/WebView.hpp"
#include "resources/Assets.hpp"
#include "resources/core/LocalizedStrings.hpp"

namespace {

// The screen whose listener the reachability observer holds, so that a
// closing screen takes back only its own.
std::weak_ptr<WebScreen>& listeningScreen() {
  static std::weak_ptr<WebScreen> screen;
  return screen;
}

// The longest a slide waits for the page's own work: its document to begin
// at an open, its capture at a close.
constexpr std::chrono::milliseconds kSlideAtLatest{40};

// The window keeps the light appearance, where bar symbols are black.
ui::Color barTint() { return ui::Color::black(); }

}  // namespace

WebScreen::WebScreen()
    : topView(std::make_shared<ui::View>()),
      forwardButton(std::make_shared<ui::Button>()),
      backwardButton(std::make_shared<ui::Button>()),
      crossButton(std::make_shared<ui::Button>()),
      reloadButton(std::make_shared<ui::Button>()),
      titleLabel(std::make_shared<ui::Label>()),
      spiner(std::make_shared<ui::ActivityIndicatorView>()),
      userDefaultsManager(UserDefaultsManager::shared()) {}

WebScreen::~WebScreen() = default;

void WebScreen::prepareFirstShow() {
  // A bar made and thrown away: its pictures stay drawn and its looks known
  // while the process runs, so the first open neither draws an icon nor has
  // every widget on the window restyled for a look it adds.
  auto bar = std::make_shared<WebScreen>();
  bar->setupBar();
}

void WebScreen::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setup();
  checkConnection();
}

void WebScreen::setup() {
  // The entry's cookies go in (and any left by an earlier visit go out)
  // before the first request, after the previous close has been captured;
  // asked for first, so that the store works on them while the screen is
  // built.
  std::optional<WebSessionSwap::Restore> restore;
  if (model && model->url) restore = WebSessionSwap::restoreCookies(*model, userDefaultsManager);

  auto root = view();
  root->setBackgroundColor(Assets::Background().color());

  root->addSubview(topView);
  topView->makeConstraints([&](ui::ConstraintMaker& make) {
    make.top().equalToSuperview();
    make.leading().equalToSuperview();
    make.centerX().equalToSuperview();
    make.height().equalTo(50);
  });

  // The page before the bar's controls: its load is asked for as soon as the
  // store has the cookies, and the store answers once this returns.
  if (model && model->url) setupPage(*restore);
  setupBar();
}

void WebScreen::setupPage(WebSessionSwap::Restore& restore) {
  // Usually the view readied after the last close, its process already up.
  webView = SpareWebView::take(WebSessionSwap::configurationFor(*model, userDefaultsManager));
  // The engine has no content-mode switch: the desktop site is asked for by
  // the desktop agent; every other service gets the engine's own agent.
  if (WebScreenRules::isDesktopService(model->groupName))
    webView->setCustomUserAgent(WebScreenRules::desktopUserAgent());

  restore.loadIn(webView, web::URLRequest{*model->url});

  webView->setAllowsBackForwardNavigationGestures(true);
  webView->setNavigationDelegate(std::dynamic_pointer_cast<WebScreen>(shared_from_this()));

  auto root = view();
  webHost_ = ui::View::hosting(webView->gtkWidget());
  root->addSubview(webHost_);
  webHost_->makeConstraints([&](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::topOf(topView)).offset(50);
    make.left().equalToSuperview();
    make.centerX().equalToSuperview();
    make.bottom().equalToSuperview();
  });

  // The hosted web view takes no subviews, so the spinner sits above it in
  // the screen, centred on it.
  spiner->showLoading(*root, *webHost_);
}

void WebScreen::setupBar() {
  reloadButton->setImage(ui::Image::systemNamed("arrow.counterclockwise"));
  reloadButton->setTintColor(barTint());
  reloadButton->addAction([this] { reloadAction(); });
  topView->addSubview(reloadButton);
  reloadButton->makeConstraints([&](ui::ConstraintMaker& make) {
    make.trailing().equalTo(ui::trailingOf(topView)).offset(-25);
    make.top().equalTo(ui::topOf(topView)).offset(7);
    make.size(30, 30);
  });

  forwardButton->addAction([this] { forwardAction(); });
  forwardButton->setImage(ui::Image::systemNamed("chevron.forward"));
  forwardButton->setTintColor(barTint());
  topView->addSubview(forwardButton);
  forwardButton->makeConstraints([&](ui::ConstraintMaker& make) {
    make.trailing().equalTo(ui::trailingOf(topView)).offset(-80);
    make.top().equalTo(ui::topOf(topView)).offset(7);
    make.size(30, 30);
  });

  backwardButton->addAction([this] { backAction(); });
  backwardButton->setImage(ui::Image::systemNamed("chevron.backward"));
  backwardButton->setTintColor(barTint());
  topView->addSubview(backwardButton);
  backwardButton->makeConstraints([&](ui::ConstraintMaker& make) {
    make.trailing().equalTo(ui::leadingOf(forwardButton)).offset(-25);
    make.centerY().equalTo(ui::centerYOf(forwardButton));
    make.size(30, 30);
  });

  crossButton->setImage(Assets::loadImage("cross"));
  crossButton->addAction([this] { crossAction(); });
  topView->addSubview(crossButton);
  crossButton->makeConstraints([&](ui::ConstraintMaker& make) {
    make.leading().equalTo(ui::leadingOf(topView)).offset(20);
    make.top().equalTo(ui::topOf(topView)).offset(7);
    make.size(30, 30);
  });

  topView->addSubview(titleLabel);
  titleLabel->setText(model ? model->groupName.value_or("") : "");
  titleLabel->setFont(ui::Font::system(17, ui::FontWeight::Medium));
  titleLabel->makeConstraints([&](ui::ConstraintMaker& make) {
    make.leading().equalTo(ui::trailingOf(crossButton)).offset(15);
    make.centerY().equalTo(ui::centerYOf(crossButton));
  });
}

void WebScreen::whenReadyToSlideIn(std::function<void()> slideIn) {
  if (!webView) return slideIn();
  // Until its document has begun, the page waits on the main thread several
  // times (for the store's answer, then for the engine's questions about the
  // navigation), and the first frames of a slide hold that thread for
  // milliseconds each. A page slow to answer gets its slide all the same.
  heldSlideIn_ = std::move(slideIn);
  std::weak_ptr<WebScreen> weak = std::dynamic_pointer_cast<WebScreen>(shared_from_this());
  dispatch::MainQueue::after(kSlideAtLatest, [weak] {
    if (auto screen = weak.lock()) screen->slideInSoon();
  });
}

void WebScreen::slideInSoon() {
  if (!heldSlideIn_) return;
  // Not inside the engine's own signal: on the main loop's next turn.
  dispatch::MainQueue::async([slideIn = std::move(heldSlideIn_)] { slideIn(); });
  heldSlideIn_ = nullptr;
}

void WebScreen::checkConnection() {
  auto& observer = NetworkMonitorObserver::shared();
  // The screen is still on its way in: the alert waits until it is shown.
  if (!observer.isConnected()) alertWhenShown_ = true;

  auto self = std::dynamic_pointer_cast<WebScreen>(shared_from_this());
  listeningScreen() = self;
  // Called on the monitor's queue. Only a weak reference crosses over, so a
  // closed screen is neither kept alive nor asked to show anything.
  std::weak_ptr<WebScreen> weak = self;
  observer.setIsConnect([weak](bool connected) {
    if (connected) return;
    dispatch::MainQueue::async([weak] {
      if (auto screen = weak.lock(); screen && !screen->closed_) screen->showNoConnectionAlert();
    });
  });
}

void WebScreen::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  if (alertWhenShown_ && !closed_) showNoConnectionAlert();
  alertWhenShown_ = false;
}

void WebScreen::showNoConnectionAlert() {
  std::weak_ptr<WebScreen> weak = std::dynamic_pointer_cast<WebScreen>(shared_from_this());
  presentAlert(shared_from_this(), LocalizedStrings::error_title(), LocalizedStrings::error_no_internet(),
               ui::AlertController::Style::Alert, LocalizedStrings::error_Ok(), ui::AlertAction::Style::Cancel,
               [weak](ui::AlertAction&) {
                 auto screen = weak.lock();
                 if (!screen) return;
                 // Closed without a capture: the next open clears what stays.
                 screen->stopListening();
                 if (screen->webView) WebSessionSwap::forget(screen->webView);
                 screen->dismiss(true);
               },
               std::nullopt, true, {});
}

void WebScreen::stopListening() {
  closed_ = true;
  if (listeningScreen().lock().get() == this) {
    NetworkMonitorObserver::shared().setIsConnect({});
    listeningScreen().reset();
  }
}

void WebScreen::crossAction() { saveSession(); }

void WebScreen::saveSession() {
  if (closed_) return;  // closed already: its capture is on its way
  stopListening();
  // An entry without a web view never had its state put into the store, so
  // there is nothing of it to take out.
  if (!webView) return dismiss(true);
  // The slide away, and with it the page's leaving the screen, waits for
  // the capture (or kSlideAtLatest): a frame drawn meanwhile would hold up
  // the main thread that the capture's answers are handled on, and the page
  // answers the capture before it deals with leaving. Once the page is gone
  // and the store is empty, the next open's view starts its process.
  std::weak_ptr<WebScreen> weak = std::dynamic_pointer_cast<WebScreen>(shared_from_this());
  std::weak_ptr<web::WebView> closed = webView;
  auto slideAway = [weak] {
    if (auto screen = weak.lock(); screen && screen->presentingViewController()) screen->dismiss(true);
  };
  WebSessionSwap::capture(model.value_or(AppModel{}), userDefaultsManager, webView, [closed, slideAway] {
    if (auto view = closed.lock()) SpareWebView::prepareAfter(view);
    slideAway();
  });
  dispatch::MainQueue::after(kSlideAtLatest, slideAway);
}

void WebScreen::forwardAction() {
  if (webView && webView->canGoForward()) webView->goForward();
}

void WebScreen::backAction() {
  if (webView && webView->canGoBack()) webView->goBack();
}

void WebScreen::reloadAction() {
  if (webView) webView->reload();
}

void WebScreen::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  // The page leaves the screen with the close, not with the slide that
  // follows: the slide gives its content sizes far beyond the window, which
  // a live page should never be drawn at.
  if (webHost_) webHost_->setHidden(true);
}

void WebScreen::didCommitNavigation(web::WebView&) { slideInSoon(); }

void WebScreen::didFinishNavigation(web::WebView& view) {
  slideInSoon();
  spiner->stopAnimating();
  // Kept as the visit goes, so that a crash loses no login that a finished
  // page load has shown.
  if (!closed_ && model && webView && &view == webView.get())
    WebSessionSwap::checkpoint(*model, userDefaultsManager, webView);
}

void WebScreen::didFailNavigation(web::WebView&, const web::NavigationError&) {
  slideInSoon();
  spiner->stopAnimating();
}

void WebScreen::didFailProvisionalNavigation(web::WebView&, const web::NavigationError&) { slideInSoon(); }
