#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ViewController.hpp"
#include "platform/web/NavigationDelegate.hpp"

namespace ui {
class ActivityIndicatorView;
}
namespace web {
class WebView;
}

// One document page (the terms, the privacy policy), full size, with a
// loading indicator and nothing else. It loads through the same shared
// website data store as the web session screen.
class WebViewController : public ui::ViewController, public web::NavigationDelegate {
 public:
  WebViewController();
  ~WebViewController() override;

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  virtual void setup();

  void didFinishNavigation(web::WebView& webView) override;
  void didFailNavigation(web::WebView& webView, const web::NavigationError& error) override;

  std::shared_ptr<web::WebView> webView;
  std::shared_ptr<ui::ActivityIndicatorView> spiner;
  // The page; set by the presenter before the view loads.
  std::optional<std::string> url;

  // The view that hosts the web view in the screen (null until set-up adds it).
  std::shared_ptr<ui::View> webViewHost() const { return webHost_; }

 private:
  std::shared_ptr<ui::View> webHost_;
};
