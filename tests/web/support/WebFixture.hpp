#pragma once
// Base of the web tests: a loopback server, a window to show web views in,
// main-loop waits with timeouts, and at teardown a check that every web view
// the test made has really been freed.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/web/CookieStore.hpp"
#include "platform/web/WebView.hpp"
#include "platform/web/WebsiteDataStore.hpp"
#include "support/core/MainLoop.hpp"
#include "web/support/LoopbackServer.hpp"

namespace webtest {

using namespace std::chrono_literals;

class WebFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window_), 390, 844);
    gtk_window_present(GTK_WINDOW(window_));
    ASSERT_TRUE(clearCookies());
  }

  void TearDown() override {
    gtk_window_destroy(GTK_WINDOW(window_));
    views_.clear();
    // Views are freed once the engine lets go; give it a few turns.
    testsupport::spinUntil([&] {
      for (auto& weak : watched_) if (weak->object) return false;
      return true;
    }, 5s);
    for (auto& weak : watched_) EXPECT_EQ(weak->object, nullptr) << "a web view outlived its test";
    for (auto& weak : watched_)
      if (weak->object) g_object_remove_weak_pointer(weak->object, reinterpret_cast<gpointer*>(&weak->object));
    watched_.clear();
  }

  // Watches any GObject for the teardown leak check.
  void watch(gpointer object) {
    auto weak = std::make_unique<Weak>();
    weak->object = G_OBJECT(object);
    g_object_add_weak_pointer(weak->object, reinterpret_cast<gpointer*>(&weak->object));
    watched_.push_back(std::move(weak));
  }

  // A web view shown in the test window, owned by the fixture.
  web::WebView& makeView(web::WebViewConfiguration configuration = {}) {
    views_.push_back(std::make_unique<web::WebView>(std::move(configuration)));
    auto& view = *views_.back();
    watch(view.webKitView());
    gtk_window_set_child(GTK_WINDOW(window_), view.gtkWidget());
    return view;
  }

  void dropViews() {
    gtk_window_set_child(GTK_WINDOW(window_), nullptr);
    views_.clear();
  }

  // Counts the view's ended loads (finished or failed) as the engine reports
  // them, without taking the navigation delegate from the screen under test.
  static std::shared_ptr<int> countEndedLoads(web::WebView& view) {
    auto count = std::make_shared<int>(0);
    auto* holder = new std::shared_ptr<int>(count);
    g_signal_connect_data(view.webKitView(), "load-changed",
                          G_CALLBACK(+[](GObject*, int event, gpointer data) {
                            if (event == 3 /* WEBKIT_LOAD_FINISHED */) ++**static_cast<std::shared_ptr<int>*>(data);
                          }),
                          holder, [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<int>*>(data); },
                          GConnectFlags(0));
    return count;
  }

  static web::CookieStore& cookies() { return web::WebsiteDataStore::defaultStore().httpCookieStore(); }

  static std::vector<web::HTTPCookie> allCookies() {
    std::optional<std::vector<web::HTTPCookie>> got;
    cookies().getAllCookies([&](auto list) { got = std::move(list); });
    EXPECT_TRUE(testsupport::spinUntil([&] { return got.has_value(); }, 10s));
    return got.value_or(std::vector<web::HTTPCookie>{});
  }

  static bool clearCookies() {
    std::optional<bool> done;
    cookies().removeAllCookies([&](bool ok) { done = ok; });
    return testsupport::spinUntil([&] { return done.has_value(); }, 10s) && *done;
  }

  // Loads and waits for the load to end (finished or failed).
  static bool loadAndWait(web::WebView& view, const std::string& url) {
    view.load({url});
    return waitForLoad(view);
  }

  static bool waitForLoad(web::WebView& view) {
    // Let the load start before asking whether it is still going.
    testsupport::spinUntil([&] { return view.isLoading(); }, 2s);
    return testsupport::spinUntil([&] { return !view.isLoading(); }, 20s);
  }

  static web::ScriptResult evaluate(web::WebView& view, const std::string& script) {
    std::optional<web::ScriptResult> result;
    view.evaluateJavaScript(script, [&](web::ScriptResult r) { result = std::move(r); });
    EXPECT_TRUE(testsupport::spinUntil([&] { return result.has_value(); }, 10s)) << script;
    return result.value_or(web::ScriptResult{{}, "no answer", {}});
  }

  LoopbackServer server;
  GtkWidget* window_ = nullptr;

 private:
  struct Weak {
    GObject* object = nullptr;
  };
  std::vector<std::unique_ptr<web::WebView>> views_;
  std::vector<std::unique_ptr<Weak>> watched_;
};

}  // namespace webtest
