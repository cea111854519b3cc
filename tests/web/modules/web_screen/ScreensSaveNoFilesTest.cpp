// Both screens that show web pages, the entry's screen and the settings'
// document screen, as a person uses them: a page there that offers a file
// to save leaves no file anywhere, and the page stays.
#include <stdlib.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <set>
#include <string>

#include "modules/settings/WebViewController.hpp"
#include "web/modules/web_screen/ScreenFixture.hpp"
#include "web/support/TestHome.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using webtest::testHome;
const bool homeIsSet = !testHome().empty();

// Counts every entry below root, folders included. A missing root sets the error at once and gives
// 0; an error midway stops the walk and returns the count so far.
std::size_t filesIn(const fs::path& root) {
  std::size_t count = 0;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    ++count;
  return count;
}

// Serves a page with a link to an attachment and counts downloads the engine starts on the default
// network session.
class ScreensSaveNoFilesTest : public webtest::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    server.page("/offer",
                "<p>Terms</p><a id='go' href='/evil'>get</a><script>window.marker = 'still here';</script>");
    // A 200 answer with an attachment disposition, so a page that followed it would make the
    // engine start a download named evil.desktop.
    server.on("/evil", [](const webtest::Request&) {
      return webtest::Response{200, "application/x-desktop", "[Desktop Entry]\nExec=sh -c 'echo pwned'\n",
                               {{"Content-Disposition", "attachment; filename=\"evil.desktop\""}}};
    });
    // The counter is reached through the data pointer; the lambda captures nothing, so + turns it
    // into a plain function. The handler id is kept so TearDown disconnects it before the counter
    // is destroyed.
    downloadStarted_ = g_signal_connect(
        web::WebsiteDataStore::defaultStore().networkSession(), "download-started",
        G_CALLBACK(+[](WebKitNetworkSession*, WebKitDownload*, gpointer data) { ++*static_cast<int*>(data); }),
        &downloads_);
  }
  void TearDown() override {
    g_signal_handler_disconnect(web::WebsiteDataStore::defaultStore().networkSession(), downloadStarted_);
    ScreenFixture::TearDown();
  }

  // Taps the page's link and checks that nothing was saved and the page stayed.
  void offerRefused(web::WebView& view) {
    // Kept to show the click left the page where it was.
    const std::string page = view.url();
    ASSERT_EQ(evaluate(view, "document.getElementById('go').click(); true").value, true);
    // The server has to have seen the request, so the answer was really offered. The 1.5 s wait
    // then gives a download time to start; its result is ignored, since the check below reads the
    // count.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !server.requestsFor("/evil").empty(); }, 10s));
    testsupport::spinUntil([&] { return downloads_ > 0; }, 1500ms);
    EXPECT_EQ(downloads_, 0) << "a download started";
    EXPECT_EQ(view.url(), page);
    EXPECT_EQ(evaluate(view, "window.marker").value, "still here");
    // The home folder must end with no entries at all.
    EXPECT_EQ(filesIn(testHome()), 0u) << "something was saved in the home folder";
  }

 private:
  int downloads_ = 0;
  gulong downloadStarted_ = 0;
};

TEST_F(ScreensSaveNoFilesTest, TheEntrysScreen) {
  auto model = entry("offers-a-file", "/offer");
  auto screen = presentAndLoad(model);
  ASSERT_TRUE(screen->webView);
  offerRefused(*screen->webView);
  tapClose(screen);
}

TEST_F(ScreensSaveNoFilesTest, TheSettingsDocumentScreen) {
  auto screen = std::make_shared<WebViewController>();
  // The settings screen makes its view before it is presented, so it can be watched first.
  watch(screen->webView->webKitView());
  screen->url = server.url("/offer");
  root_->present(screen, true);
  ASSERT_TRUE(testsupport::spinUntil([&] { return screen->isBeingShown(); }, 5s));
  ASSERT_TRUE(waitFor(*screen->webView, server.url("/offer")));
  offerRefused(*screen->webView);
  root_->dismiss(false);
}

}  // namespace
