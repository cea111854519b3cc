// Pages that try to save files: an attachment, a file the view cannot show,
// a link with a download attribute. The view saves nothing anywhere, the
// page stays where it was, and nothing crashes.
#include <stdlib.h>
#include <sys/stat.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/web/WebsiteDataStore.hpp"
#include "support/core/TestEnvironment.hpp"
#include "web/support/WebFixture.hpp"
#include "web/support/TestHome.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using webtest::testHome;
const bool homeIsSet = !testHome().empty();

// Collects every path below root, directories included. A root that is missing or unreadable gives
// an empty set, and the first error met while walking ends the walk with what has been gathered so
// far instead of throwing.
std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    files.insert(it->path().string());
  }
  return files;
}

// Takes a snapshot of each place a saved file could land: the test home, the four XDG base
// directories named in the environment, and the user's download folder if GLib reports one. The
// test compares two snapshots, so both must be taken this same way.
std::set<std::string> filesThatMatter() {
  std::set<std::string> all = filesUnder(testHome());
  for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"})
    for (const auto& file : filesUnder(std::getenv(variable))) all.insert(file);
  if (const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD))
    for (const auto& file : filesUnder(downloads)) all.insert(file);
  return all;
}

// One way a page can ask for a file; the test runs once for each Attempt.
struct Attempt {
  const char* name;
  const char* link;            // the element the page's script clicks, or a script of its own
  const char* path;            // what the server is asked for
  const char* contentType;
  const char* disposition;     // Content-Disposition, or empty
  const char* suggestedName;   // a name the saved file would carry
  // The engine turns a link's download attribute into a download before any
  // response is seen; that one may begin, but must be stopped before it has
  // a file.
  bool engineBeginsDownload = false;
};

// Lets gtest print a parameter by its name in test names and failure messages.
void PrintTo(const Attempt& attempt, std::ostream* out) { *out << attempt.name; }

class DownloadPolicyTest : public webtest::WebFixture, public ::testing::WithParamInterface<Attempt> {
 protected:
  // Every download in the default store's network session is counted when it starts. Handlers are
  // then attached to that download to count when it gets a file, finishes or fails. The lambdas
  // capture nothing, so unary + turns them into plain function pointers that G_CALLBACK can cast,
  // and this is passed along as the user data.
  void SetUp() override {
    WebFixture::SetUp();
    downloadStarted_ = g_signal_connect(
        web::WebsiteDataStore::defaultStore().networkSession(), "download-started",
        G_CALLBACK(+[](WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
          auto* self = static_cast<DownloadPolicyTest*>(data);
          ++self->downloads;
          g_signal_connect(download, "created-destination",
                           G_CALLBACK(+[](WebKitDownload*, char*, gpointer data) {
                             ++static_cast<DownloadPolicyTest*>(data)->destinations;
                           }),
                           self);
          g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer data) {
                             ++static_cast<DownloadPolicyTest*>(data)->ended;
                           }),
                           self);
          g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError*, gpointer data) {
                             ++static_cast<DownloadPolicyTest*>(data)->stopped;
                           }),
                           self);
        }),
        this);
  }
  void TearDown() override {
    // The session belongs to the default store, not to this fixture, so its handler is removed
    // before the fixture goes away.
    g_signal_handler_disconnect(web::WebsiteDataStore::defaultStore().networkSession(), downloadStarted_);
    WebFixture::TearDown();
  }

  // The test compares ended with stopped, so a finish matched by a failure does not count as a
  // completed download.
  int downloads = 0;
  int destinations = 0;
  int ended = 0;
  int stopped = 0;

 private:
  gulong downloadStarted_ = 0;
};

TEST_P(DownloadPolicyTest, NothingIsSavedAndThePageStays) {
  const Attempt& attempt = GetParam();
  server.page("/", std::string("<html><body><p>Home</p>") + attempt.link +
                       "<script>window.marker = 'still here';</script></body></html>");
  server.on(attempt.path, [&](const webtest::Request&) {
    webtest::Response response;
    response.contentType = attempt.contentType;
    response.body = "#!/bin/sh\necho pwned\n[Desktop Entry]\nExec=sh -c 'echo pwned'\n";
    // *attempt.disposition checks for the empty string. The plain-file attempt and the
    // download-attribute attempt send no Content-Disposition header.
    if (*attempt.disposition) response.headers.push_back({"Content-Disposition", attempt.disposition});
    return response;
  });

  auto& view = makeView();
  ASSERT_TRUE(loadAndWait(view, server.url("/")));
  // The snapshot is taken after the home page has loaded, so files the engine writes for that load
  // are not blamed on the click.
  const auto before = filesThatMatter();

  // Every link and the frame's button carry the id go, so one click script serves all five
  // attempts.
  ASSERT_TRUE(evaluate(view, "document.getElementById('go').click(); true").succeeded());
  ASSERT_TRUE(testsupport::spinUntil([&] { return !server.requestsFor(attempt.path).empty(); }, 10s))
      << "the page never asked for the file";
  // A download reports itself and picks its file right after the response;
  // give it that chance.
  testsupport::spinUntil([&] { return destinations > 0 || ended > stopped; }, 1500ms);

  // Only the download-attribute attempt may start a download. For it too, the checks below require
  // no destination and no finish beyond the failures.
  if (!attempt.engineBeginsDownload) {
    EXPECT_EQ(downloads, 0) << "a download started";
  }
  EXPECT_EQ(destinations, 0) << "a download was given a file";
  EXPECT_EQ(ended - stopped, 0) << "a download finished";
  // The URL still being / and the marker still being set show that the click neither navigated
  // away nor replaced the document.
  EXPECT_EQ(view.url(), server.url("/"));
  auto marker = evaluate(view, "window.marker");
  ASSERT_TRUE(marker.succeeded()) << *marker.error;
  EXPECT_EQ(marker.value, "still here") << "the page was replaced";

  // Only files that are new are judged. Any file under the test home fails, and a file elsewhere
  // fails only if its name contains the suggested name or the word download.
  std::set<std::string> appeared;
  for (const auto& file : filesThatMatter())
    if (!before.contains(file)) appeared.insert(file);
  for (const auto& file : appeared) {
    const std::string name = fs::path(file).filename().string();
    EXPECT_FALSE(file.starts_with(testHome().string())) << "a file appeared in the home folder: " << file;
    EXPECT_EQ(name.find(attempt.suggestedName), std::string::npos) << file;
    EXPECT_EQ(name.find("download"), std::string::npos) << file;
  }
}

// The last Attempt field is true only for the download-attribute link, and each test is named
// after Attempt::name. In AttachmentInAFrame the button sets the iframe's src, so the attachment
// is requested by a subframe while the top page must stay.
INSTANTIATE_TEST_SUITE_P(
    Attempts, DownloadPolicyTest,
    ::testing::Values(
        Attempt{"AttachmentOfAShowableType", "<a id='go' href='/escape'>get</a>", "/escape",
                "text/plain", "attachment; filename=\"../../escape.txt\"", "escape"},
        Attempt{"AttachmentOfAnUnshowableType", "<a id='go' href='/evil'>get</a>", "/evil",
                "application/x-desktop", "attachment; filename=\"evil.desktop\"", "evil"},
        Attempt{"FileTheViewCannotShow", "<a id='go' href='/archive.bin'>get</a>", "/archive.bin",
                "application/octet-stream", "", "archive"},
        Attempt{"LinkWithADownloadAttribute", "<a id='go' href='/aliases' download='.bash_aliases'>get</a>",
                "/aliases", "text/plain", "", "bash_aliases", true},
        Attempt{"AttachmentInAFrame",
                "<iframe id='frame'></iframe><button id='go' onclick=\"document.getElementById('frame').src='/framed'\">"
                "get</button>",
                "/framed", "text/plain", "attachment; filename=\"framed.txt\"", "framed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
