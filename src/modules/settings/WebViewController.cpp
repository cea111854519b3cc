#include "modules/settings/WebViewController.hpp"

#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/web/WebView.hpp"

WebViewController::WebViewController()
    : webView(std::make_shared<web::WebView>()), spiner(std::make_shared<ui::ActivityIndicatorView>()) {}

WebViewController::~WebViewController() = default;

void WebViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setup();
}

void WebViewController::setup() {
  // Without an address the screen stays empty.
  if (!url) return;
  webView->load(web::URLRequest{*url});
  webView->setAllowsBackForwardNavigationGestures(true);
  webView->setNavigationDelegate(std::dynamic_pointer_cast<WebViewController>(shared_from_this()));

  auto root = view();
  webHost_ = ui::View::hosting(webView->gtkWidget());
  root->addSubview(webHost_);
  webHost_->makeConstraints([](ui::ConstraintMaker& make) {
    make.top().equalToSuperview();
    make.centerY().equalToSuperview();
    make.leading().equalToSuperview();
    make.centerX().equalToSuperview();
  });

  spiner->showLoading(*root, *webHost_);
}

void WebViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  // As on the entry's page: the page goes with the close, not with the slide
  // after it, which sizes its content far beyond the window.
  if (webHost_) webHost_->setHidden(true);
}

void WebViewController::didFinishNavigation(web::WebView&) { spiner->stopAnimating(); }

void WebViewController::didFailNavigation(web::WebView&, const web::NavigationError&) { spiner->stopAnimating(); }
