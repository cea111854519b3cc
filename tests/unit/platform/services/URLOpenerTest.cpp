// Addresses: which texts make a URL, and that only those are handed over.
#include <gtest/gtest.h>

#include "platform/services/core/URLOpener.hpp"

namespace {

using services::URLOpener;

// Each row gives an input and the expected result of URLOpener::url. The text itself is expected
// back when it parses as an absolute URL. Nullopt is expected for empty text, a space in the host,
// an invalid escape such as %zz, or a path with no scheme.
TEST(URLOpener, WhichTextsMakeAURL) {
  struct Case {
    const char* text;
    std::optional<std::string> url;
  } cases[] = {
      {"https://brindlecove.example/uv/terms-conditions.html", "https://brindlecove.example/uv/terms-conditions.html"},
      {"mailto:a@b.c?subject=x%20y", "mailto:a@b.c?subject=x%20y"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
      {"", std::nullopt},
      {"not a url", std::nullopt},
      {"https://bad host/", std::nullopt},
      {"https://example.org/%zz", std::nullopt},
      {"/relative/path", std::nullopt},
  };
  for (const auto& c : cases) {
    // Tags any failure with the input, so a failing row can be told apart from the rest of the
    // loop.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(URLOpener::url(c.text), c.url);
  }
}

TEST(URLOpener, OpensThroughTheLauncherInPlaceAndSkipsNonAddresses) {
  std::vector<std::string> launched;
  auto previous = URLOpener::shared().setLauncher([&](const std::string& uri, std::function<void(bool)> done) {
    launched.push_back(uri);
    // Calling done synchronously lets the expectations run without waiting, since the test relies
    // on open calling the launcher in place.
    done(true);
  });
  std::vector<bool> completions;
  URLOpener::shared().open("https://store.example/app/id1", [&](bool ok) { completions.push_back(ok); });
  // Text that is not a URL is expected to bypass the launcher but still complete with false.
  URLOpener::shared().open("no url here", [&](bool ok) { completions.push_back(ok); });
  // Without a completion the address is still launched, so launched gets id2 and completions gets
  // no third entry.
  URLOpener::shared().open("https://store.example/app/id2");
  URLOpener::shared().setLauncher(previous);

  EXPECT_EQ(launched, (std::vector<std::string>{"https://store.example/app/id1", "https://store.example/app/id2"}));
  EXPECT_EQ(completions, (std::vector<bool>{true, false}));
}

TEST(URLOpener, HandlerLookupInPlaceIsAskedByScheme) {
  // The lookup answers true for "https" only, and hasHandlerForScheme is expected to ask it with
  // the bare scheme.
  auto previous = URLOpener::shared().setHandlerLookup([](const std::string& scheme) { return scheme == "https"; });
  EXPECT_TRUE(URLOpener::shared().hasHandlerForScheme("https"));
  EXPECT_FALSE(URLOpener::shared().hasHandlerForScheme("mailto"));
  URLOpener::shared().setHandlerLookup(previous);
}

}  // namespace
