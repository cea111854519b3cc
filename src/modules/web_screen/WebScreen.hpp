#pragma once
#include <memory>
#include <optional>

#include "managers/AppModel.hpp"
#include "modules/web_screen/WebSessionSwap.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/web/NavigationDelegate.hpp"

class UserDefaultsManager;
namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
class View;
}  // namespace ui
namespace web {
class WebView;
}

// One stored entry's web page, full screen, with the entry's own logged-in
// state: its cookies and local storage are put into the shared website data
// store when the screen opens and taken out again by the close button.
class WebScreen : public ui::ViewController, public web::NavigationDelegate {
 public:
  WebScreen();
  ~WebScreen() override;

  // Draws the bar's pictures and makes its looks ahead of the first open,
  // which then only puts them on screen.
  static void prepareFirstShow();

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Bar actions.
  void crossAction();
  void forwardAction();
  void backAction();
  void reloadAction();

  // Slides in once its page's document has begun, or after kSlideAtLatest.
  void whenReadyToSlideIn(std::function<void()> slideIn) override;

  // Navigation delegate: each stops the spinner (and starts a slide still held).
  void didCommitNavigation(web::WebView& webView) override;
  void didFinishNavigation(web::WebView& webView) override;
  void didFailNavigation(web::WebView& webView, const web::NavigationError& error) override;
  void didFailProvisionalNavigation(web::WebView& webView, const web::NavigationError& error) override;

  // Null until set-up makes the entry's web view (never for an entry
  // without an address).
  std::shared_ptr<web::WebView> webView;
  std::shared_ptr<ui::View> topView;
  std::shared_ptr<ui::Button> forwardButton;
  std::shared_ptr<ui::Button> backwardButton;
  std::shared_ptr<ui::Button> crossButton;
  std::shared_ptr<ui::Button> reloadButton;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::ActivityIndicatorView> spiner;
  UserDefaultsManager& userDefaultsManager;
  // The entry; set by the presenter before the view loads.
  std::optional<AppModel> model;

  // The view that hosts the web view inside the screen (null without one).
  std::shared_ptr<ui::View> webViewHost() const { return webHost_; }

 private:
  void setup();
  // The entry's web view, given its configuration and asked to load.
  void setupPage(WebSessionSwap::Restore& restore);
  // The bar's controls and title.
  void setupBar();
  void checkConnection();
  void saveSession();
  void showNoConnectionAlert();
  // The screen is going away: it no longer listens for reachability.
  void stopListening();
  // Runs the held slide, if any, on the next turn.
  void slideInSoon();

  std::shared_ptr<ui::View> webHost_;
  bool closed_ = false;
  bool alertWhenShown_ = false;
  std::function<void()> heldSlideIn_;
};
