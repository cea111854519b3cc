#pragma once
// Opens and closes entries the way the web session screen does, without its
// bar: the same restore and capture steps through the shared coordinator.
#include "managers/AppModel.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/web_screen/SessionSwapCoordinator.hpp"
#include "modules/web_screen/WebScreenRules.hpp"
#include "modules/web_screen/WebSessionSwap.hpp"
#include "web/support/AccountSite.hpp"
#include "web/support/WebFixture.hpp"

namespace webtest {

class SwapFixture : public WebFixture {
 protected:
  void SetUp() override {
    WebFixture::SetUp();
    serveAccountSite(server);
    if (site.empty()) site = server.origin();
  }

  void TearDown() override {
    EXPECT_TRUE(testsupport::spinUntil([] { return SessionSwapCoordinator::shared().isIdle(); }, 10s));
    open_.clear();
    WebFixture::TearDown();
  }

  static UserDefaultsManager& defaults() { return UserDefaultsManager::shared(); }

  AppModel entry(const std::string& id, const std::string& path = "/home") {
    AppModel model;
    model.id = id;
    model.title = id;
    model.groupName = "Service";
    model.url = site + path;
    return model;
  }

  // Starts opening; the page loads once the restore has run.
  std::shared_ptr<web::WebView> openWithoutWaiting(const AppModel& model) {
    auto view = std::make_shared<web::WebView>(WebSessionSwap::configurationFor(model, defaults()));
    watch(view->webKitView());
    gtk_window_set_child(GTK_WINDOW(window_), view->gtkWidget());
    WebSessionSwap::restoreAndLoad(model, defaults(), view, {*model.url});
    open_.push_back(view);
    return view;
  }

  std::shared_ptr<web::WebView> open(const AppModel& model) {
    auto view = openWithoutWaiting(model);
    EXPECT_TRUE(waitFor(*view, *model.url));
    return view;
  }

  // Waits until the view shows `url` and is done loading.
  static bool waitFor(web::WebView& view, const std::string& url) {
    return testsupport::spinUntil([&] { return view.url() == url && !view.isLoading(); }, 15s);
  }

  void login(web::WebView& view, const std::string& user) {
    view.load({site + "/login"});
    ASSERT_TRUE(waitFor(view, site + "/login"));
    evaluate(view, "document.forms[0].user.value = '" + user + "'; document.forms[0].submit();");
    ASSERT_TRUE(waitFor(view, site + "/home"));
  }

  // Starts the close; returns a flag that turns true once the capture ended.
  std::shared_ptr<bool> closeWithoutWaiting(const AppModel& model, std::shared_ptr<web::WebView> view) {
    auto finished = std::make_shared<bool>(false);
    WebSessionSwap::capture(model, defaults(), view, [finished] { *finished = true; });
    return finished;
  }

  void close(const AppModel& model, std::shared_ptr<web::WebView> view) {
    auto finished = closeWithoutWaiting(model, std::move(view));
    ASSERT_TRUE(testsupport::spinUntil([&] { return *finished; }, 15s));
    EXPECT_TRUE(allCookies().empty()) << "the store must be empty after a close";
  }

  static std::string text(web::WebView& view, const std::string& script) {
    const auto value = evaluate(view, script).value;
    return value.is_string() ? value.get<std::string>() : "<not shown>";
  }
  static std::string shownUser(web::WebView& view) {
    return text(view, "document.getElementById('user').textContent");
  }
  static std::string shownToken(web::WebView& view) {
    return text(view, "document.getElementById('token').textContent");
  }

  // Where the account site is served ("http://127.0.0.1:<port>").
  std::string site;

 private:
  std::vector<std::shared_ptr<web::WebView>> open_;
};

}  // namespace webtest
