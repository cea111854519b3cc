// The entry point of the web screens' module (see modules/WebScreens.hpp).
#include "modules/WebScreens.hpp"
#include "modules/settings/WebViewController.hpp"
#include "modules/web_screen/WebScreen.hpp"
#include "modules/web_screen/SpareWebView.hpp"
#include "modules/web_screen/WebSessionSwap.hpp"

namespace {

// Shown over full screen, with the entry copied in before its view loads, since the screen's
// set-up reads model.
std::shared_ptr<ui::ViewController> entryScreen(const AppModel& model) {
  auto screen = std::make_shared<WebScreen>();
  screen->modalPresentationStyle = ui::PresentationStyle::OverFullScreen;
  screen->model = model;
  return screen;
}

std::shared_ptr<ui::ViewController> documentScreen(const std::string& url) {
  auto page = std::make_shared<WebViewController>();
  page->url = url;
  return page;
}

void captureOpenVisit(std::function<void()> done) { WebSessionSwap::captureOpenVisit(std::move(done)); }

// Readies the bar's looks, then a spare web view, so the first open mostly puts ready parts on
// screen.
void prepareFirstOpen() {
  WebScreen::prepareFirstShow();
  SpareWebView::prepareAfter(nullptr);
}

const WebScreens::Table kScreens{entryScreen, documentScreen, captureOpenVisit, prepareFirstOpen};

}  // namespace

// Exported with C linkage, it returns the address of a table with static storage, which stays
// valid for the life of the process.
extern "C" __attribute__((visibility("default"))) const WebScreens::Table* brindlecove_web_screens() {
  return &kScreens;
}
