// The mailto: address of a composed mail, and the hand-off to the desktop.
#include <gtest/gtest.h>

#include "platform/services/core/MailComposer.hpp"
#include "platform/services/core/URLOpener.hpp"

namespace {

using services::MailComposer;
using services::URLOpener;

// Each case pairs recipients, subject and body with the exact URL. Spaces become %20, reserved
// characters and non-ASCII bytes become %XX, body line breaks of any kind become %0D%0A, a line
// break in the subject becomes one %20, and an empty subject or body is left out of the query.
TEST(MailComposer, PercentEncodesAsRfc6068Asks) {
  struct Case {
    const char* what;
    std::vector<std::string> to;
    std::string subject, body, url;
  } cases[] = {
      {"plain", {"support@example.org"}, "Brindlecove", "hello", "mailto:support@example.org?subject=Brindlecove&body=hello"},
      {"spaces are %20, never +", {"a@b.c"}, "two words", "a b", "mailto:a@b.c?subject=two%20words&body=a%20b"},
      {"delimiters of the address and query",
       {"a@b.c"}, "x&y=z?#", "100% sure, a+b;c:d/e", "mailto:a@b.c?subject=x%26y%3Dz%3F%23&body=100%25%20sure%2C%20a%2Bb%3Bc%3Ad%2Fe"},
      {"support body", {"s@m.example"}, "Brindlecove", "app version:1.0, ios version:Debian 12",
       "mailto:s@m.example?subject=Brindlecove&body=app%20version%3A1.0%2C%20ios%20version%3ADebian%2012"},
      {"UTF-8 octets", {"a@b.c"}, "caf\xC3\xA9", "\xD9\x85", "mailto:a@b.c?subject=caf%C3%A9&body=%D9%85"},
      {"body line breaks become CRLF", {"a@b.c"}, "", "one\ntwo\r\nthree\rfour",
       "mailto:a@b.c?body=one%0D%0Atwo%0D%0Athree%0D%0Afour"},
      {"no header through the subject", {"a@b.c"}, "Hi\r\nBcc: x@y.z", "", "mailto:a@b.c?subject=Hi%20Bcc%3A%20x%40y.z"},
      {"several recipients; a comma inside one is encoded",
       {"a@b.c", "\"x,y\"@d.e"}, "", "", "mailto:a@b.c,%22x%2Cy%22@d.e"},
      {"address characters that would start a query", {"odd?name@b.c"}, "", "", "mailto:odd%3Fname@b.c"},
      {"nothing at all", {}, "", "", "mailto:"},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE adds the case's description to any failure inside the loop.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MailComposer::mailtoURL(c.to, c.subject, c.body), c.url);
  }
}

// Swaps the shared URLOpener's launcher and handler lookup for recorders. launched keeps each URI,
// pending keeps each completion uncalled so a test decides when and how the hand-off ends, asked
// keeps each scheme asked about, and hasMailProgram is the lookup's answer. TearDown puts back the
// previous pair so later tests get the launcher and lookup that were there before.
class RecordingDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    // setLauncher returns the launcher it replaces, kept for TearDown.
    previousLauncher_ = URLOpener::shared().setLauncher([this](const std::string& uri, std::function<void(bool)> done) {
      launched.push_back(uri);
      pending.push_back(std::move(done));
    });
    previousLookup_ = URLOpener::shared().setHandlerLookup([this](const std::string& scheme) {
      asked.push_back(scheme);
      return hasMailProgram;
    });
  }
  void TearDown() override {
    URLOpener::shared().setLauncher(previousLauncher_);
    URLOpener::shared().setHandlerLookup(previousLookup_);
  }

  std::vector<std::string> launched;
  std::vector<std::function<void(bool)>> pending;
  std::vector<std::string> asked;
  bool hasMailProgram = true;

 private:
  URLOpener::Launcher previousLauncher_;
  URLOpener::HandlerLookup previousLookup_;
};

// Records each finish call's result and error in order, so a test can check it came exactly once.
struct Finishes : services::MailComposeDelegate {
  std::vector<services::MailComposeResult> results;
  std::vector<std::optional<std::string>> errors;
  void mailComposeControllerDidFinish(MailComposer&, services::MailComposeResult result,
                                      const std::optional<std::string>& error) override {
    results.push_back(result);
    errors.push_back(error);
  }
};

TEST_F(RecordingDesktop, CanSendMailAsksForAMailtoHandler) {
  hasMailProgram = false;
  EXPECT_FALSE(MailComposer::canSendMail());
  hasMailProgram = true;
  EXPECT_TRUE(MailComposer::canSendMail());
  // One lookup per call, for the scheme alone rather than a full address.
  EXPECT_EQ(asked, (std::vector<std::string>{"mailto", "mailto"}));
}

TEST_F(RecordingDesktop, ComposeHandsTheAddressOverAndTellsTheDelegateOnceItEnds) {
  auto delegate = std::make_shared<Finishes>();
  std::weak_ptr<MailComposer> weakComposer;
  {
    auto composer = MailComposer::create();
    weakComposer = composer;
    composer->setMailComposeDelegate(delegate);
    composer->setToRecipients({"support@example.org"});
    composer->setSubject("Brindlecove");
    composer->setMessageBody("app version:1.0, ios version:X", false);
    composer->compose();
    composer->compose();  // a second press while the first is under way
  }
  // A single launch shows the second compose was ignored while the first was unfinished.
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], "mailto:support@example.org?subject=Brindlecove&body=app%20version%3A1.0%2C%20ios%20version%3AX");
  // Kept alive by the hand-off, not by its maker.
  EXPECT_FALSE(weakComposer.expired());
  EXPECT_TRUE(delegate->results.empty());

  // Ending the hand-off tells the delegate and drops the last reference, so the composer is freed
  // here.
  pending[0](true);
  ASSERT_EQ(delegate->results.size(), 1u);
  EXPECT_EQ(delegate->results[0], services::MailComposeResult::handedOff);
  EXPECT_EQ(delegate->errors[0], std::nullopt);
  EXPECT_TRUE(weakComposer.expired());
}

TEST_F(RecordingDesktop, AFailedHandOffIsReportedWithAnError) {
  auto delegate = std::make_shared<Finishes>();
  auto composer = MailComposer::create();
  composer->setMailComposeDelegate(delegate);
  composer->setToRecipients({"a@b.c"});
  composer->compose();
  ASSERT_EQ(pending.size(), 1u);
  pending[0](false);
  ASSERT_EQ(delegate->results.size(), 1u);
  EXPECT_EQ(delegate->results[0], services::MailComposeResult::failed);
  EXPECT_TRUE(delegate->errors[0].has_value());
  // A gone delegate is simply not told.
  composer->setMailComposeDelegate(std::weak_ptr<services::MailComposeDelegate>());
  composer->compose();
  ASSERT_EQ(pending.size(), 2u);
  pending[1](true);
  // Still one result: the second finish reached no one.
  EXPECT_EQ(delegate->results.size(), 1u);
}

}  // namespace
