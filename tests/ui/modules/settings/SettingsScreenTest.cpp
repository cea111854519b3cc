// The settings screen driven as a person would: its rows, the PIN switch,
// Rate Us with and without the question, the support mail, sharing, the
// guide and the document pages.
#include <gtkmm.h>

#include "custom_elements/BackView.hpp"
#include "custom_elements/BlueButton.hpp"
#include "modules/guide/GuideViewController.hpp"
#include "modules/pin/PinViewController.hpp"
#include "modules/settings/WebViewController.hpp"
#include "platform/services/ReviewSheetViewController.hpp"
#include "platform/services/ShareSheet.hpp"
#include "platform/services/core/Bundle.hpp"
#include "platform/services/core/SystemInfo.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Button.hpp"
#include "ui/modules/settings/SettingsFixture.hpp"

using namespace testsupport;
using settingstest::SettingsScreen;

namespace {

const std::string kStorePage = "https://store.brindlecove.example/app/id6450000001";

std::string expectedSupportMail(const std::string& version) {
  auto encode = [](const std::string& text) { return Glib::uri_escape_string(text, "", false); };
  return "mailto:support@brindlecove.example?subject=Brindlecove&body=" +
         encode("app version:" + version + ", ios version:" + services::SystemInfo::systemVersion());
}

TEST_F(SettingsScreen, ShowsSevenRowsOnePerLineTenApart) {
  open();
  EXPECT_EQ(settings_->collectionView->numberOfItems(), 7);
  EXPECT_EQ(settings_->dataSourse.size(), 7u);
  EXPECT_EQ(settings_->titleLabel->text(), "Settings");
  EXPECT_EQ(settings_->backView->backLabel->text(), "My Apps");
  EXPECT_TRUE(nav_->isNavigationBarHidden());

  const std::vector<std::string> titles{"Enable Password", "How to use?",  "Share With Friends", "Support",
                                        "Rate Us",         "Terms of Use", "Privacy Policy"};
  const auto frames = rowFrames();
  ASSERT_EQ(frames.size(), 7u);
  const double listWidth = settings_->collectionView->width();
  // The list is expected 30 narrower than 390, that is 360.
  EXPECT_DOUBLE_EQ(listWidth, 390 - 30);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    auto cell = row(i);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->title->text(), titles[static_cast<std::size_t>(i)]);
    // The switch on the first row only; the chevron on all others.
    EXPECT_EQ(cell->switchButton->superview() != nullptr, i == 0);
    EXPECT_EQ(cell->nextImage->superview() != nullptr, i != 0);
    EXPECT_NE(cell->image->image(), nullptr) << "every row has its icon";
    EXPECT_DOUBLE_EQ(frames[i].x, 0);
    EXPECT_DOUBLE_EQ(frames[i].width, listWidth);
    EXPECT_GE(frames[i].height, 50);
    // Rows of 50 give tops of 10, 70, 130 and so on: the first is 10 below the list's top, and
    // each later one is 10 below the previous bottom.
    const double expectedTop = i == 0 ? 10 : frames[i - 1].y + frames[i - 1].height + 10;
    EXPECT_DOUBLE_EQ(frames[i].y, expectedTop);
  }
  EXPECT_FALSE(snapshot(window(), "settings-screen").empty());
}

TEST_F(SettingsScreen, TheSwitchAsksForTheOppositeOfTheStoredFlagAndClosingTheSheetReloads) {
  struct Case {
    bool stored;
    PinViewController::State asked;
  } cases[] = {{false, PinViewController::State::enterNewPasswor}, {true, PinViewController::State::confirmToReset}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each case clears the PIN first; open() then builds a new stack, window and screen, replacing
    // the previous ones.
    defaults().removeObject("passWord");
    defaults().setBool("hasPassword", false);
    if (c.stored) storePin("1234");
    open();
    auto cell = row(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->switchButton->isOn(), c.stored);

    ASSERT_TRUE(cell->switchButton->toggle());
    auto pin = waitForPresented<PinViewController>();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->state, c.asked);
    EXPECT_EQ(pin->modalPresentationStyle, ui::PresentationStyle::OverCurrentContext);
    EXPECT_EQ(defaults().boolForKey("hasPassword"), c.stored) << "the screen writes no flag";
    // The person's flip shows until the rows are read again.
    EXPECT_EQ(cell->switchButton->isOn(), !c.stored);
    if (!c.stored) {
      EXPECT_FALSE(snapshot(window(), "settings-pin-sheet").empty());
    }

    ASSERT_TRUE(pin->closeButton->tap());
    ASSERT_TRUE(waitUntilNothingPresented());
    // The cell is fetched again because the reload may hand back a different cell.
    EXPECT_EQ(row(0)->switchButton->isOn(), c.stored) << "closing the sheet reloads the rows";
    EXPECT_EQ(defaults().boolForKey("hasPassword"), c.stored);
  }
}

TEST_F(SettingsScreen, ATapOnTheFirstRowOutsideTheSwitchDoesNothing) {
  open();
  ASSERT_TRUE(settings_->collectionView->tapItem(0));
  spinFor(std::chrono::milliseconds(300));
  EXPECT_EQ(settings_->presentedViewController(), nullptr);
  EXPECT_EQ(nav_->topViewController(), settings_);
  EXPECT_TRUE(opened.empty());
}

TEST_F(SettingsScreen, RateUsWithTheFlagOffOpensTheStorePageAtOnce) {
  open(false);
  ASSERT_TRUE(settings_->collectionView->tapItem(4));
  // Checked right after the tap; the launch is already recorded because the recorder completes
  // synchronously.
  EXPECT_EQ(opened, std::vector<std::string>{kStorePage});
  spinFor(std::chrono::milliseconds(300));
  EXPECT_EQ(settings_->presentedViewController(), nullptr) << "no alert, no review request";
  EXPECT_EQ(window().topViewController(), settings_);
  // The analytics log was removed in SetUp, so no event means nothing was logged.
  EXPECT_TRUE(loggedEvents().empty());
}

TEST_F(SettingsScreen, RateUsWithTheFlagOnAsksNoFirstYesPreferred) {
  open(true);
  ASSERT_TRUE(settings_->collectionView->tapItem(4));
  auto alert = waitForPresented<ui::AlertController>();
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(alert->alertTitle(), "Do you like app?");
  EXPECT_EQ(alert->message(), "");
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[0]->title(), "No");
  EXPECT_EQ(alert->actions()[1]->title(), "Yes");
  EXPECT_EQ(alert->preferredAction(), alert->actions()[1]);
  EXPECT_FALSE(snapshot(window(), "settings-rate-us-alert").empty());

  // Yes: the event, the store page, then the review request.
  ASSERT_TRUE(tapButton(alert->view(), "Yes"));
  auto review = waitForPresented<services::ReviewSheetViewController>();
  ASSERT_NE(review, nullptr);
  EXPECT_EQ(loggedEvents(), std::vector<std::string>{"rate_us_settings_yes"});
  EXPECT_EQ(opened, std::vector<std::string>{kStorePage});
  review->dismiss(false);
  ASSERT_TRUE(waitUntilNothingPresented());

  // No: the event, then the support mail.
  ASSERT_TRUE(settings_->collectionView->tapItem(4));
  alert = waitForPresented<ui::AlertController>();
  ASSERT_NE(alert, nullptr);
  ASSERT_TRUE(tapButton(alert->view(), "No"));
  ASSERT_TRUE(waitUntilNothingPresented());
  // The event can reach the log after the alert is gone, so the count is awaited before the events
  // are compared.
  ASSERT_TRUE(spinUntil([&] { return loggedEvents().size() == 2; }));
  EXPECT_EQ(loggedEvents(), (std::vector<std::string>{"rate_us_settings_yes", "rate_us_settings_no"}));
  ASSERT_EQ(opened.size(), 2u);
  // The second launch follows the first test's store page; "1.0" is the shipped bundle's version.
  EXPECT_EQ(opened[1], expectedSupportMail("1.0"));

  // No without a mail program only logs.
  hasMailProgram = false;
  ASSERT_TRUE(settings_->collectionView->tapItem(4));
  alert = waitForPresented<ui::AlertController>();
  ASSERT_NE(alert, nullptr);
  ASSERT_TRUE(tapButton(alert->view(), "No"));
  ASSERT_TRUE(waitUntilNothingPresented());
  ASSERT_TRUE(spinUntil([&] { return loggedEvents().size() == 3; }));
  // Gives any late launch time to appear before the count is checked.
  spinFor(std::chrono::milliseconds(200));
  EXPECT_EQ(opened.size(), 2u);
}

TEST_F(SettingsScreen, SupportMailCarriesTheVersionOrNothingInItsPlace) {
  open();
  ASSERT_TRUE(settings_->collectionView->tapItem(3));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], expectedSupportMail("1.0"));

  // A bundle whose Info.json has no version.
  auto shipped = services::Bundle::main();
  // Every resource passes through unchanged except Info.json, which is parsed and written back
  // without the version key; the language code is kept.
  services::Bundle::replaceMain(std::make_shared<services::Bundle>(
      [shipped](const std::string& path) -> std::optional<std::string> {
        if (path != "Info.json") return shipped->resourceData(path);
        auto info = nlohmann::json::parse(*shipped->resourceData(path));
        info.erase("CFBundleShortVersionString");
        return info.dump();
      },
      shipped->languageCode()));
  ASSERT_TRUE(settings_->collectionView->tapItem(3));
  // The shipped bundle is restored before the checks below, so a failing check there cannot leave
  // the replacement in place.
  services::Bundle::replaceMain(shipped);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], expectedSupportMail(""));
  EXPECT_NE(opened[1].find("body=app%20version%3A%2C%20ios%20version%3A"), std::string::npos);

  // Without a mail program the row does nothing and says nothing.
  hasMailProgram = false;
  // Without a mail program, neither a launch nor an alert follows.
  ASSERT_TRUE(settings_->collectionView->tapItem(3));
  spinFor(std::chrono::milliseconds(200));
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(settings_->presentedViewController(), nullptr);
}

TEST_F(SettingsScreen, ShareOffersTheStorePageToCopyMailOrOpen) {
  open();
  ASSERT_TRUE(settings_->collectionView->tapItem(2));
  auto sheet = waitForPresented<services::ShareSheet>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->url(), kStorePage);
  EXPECT_FALSE(snapshot(window(), "settings-share-sheet").empty());

  ASSERT_TRUE(sheet->copyButton->tap());
  ASSERT_TRUE(waitUntilNothingPresented());
  std::optional<std::string> copied;
  // The clipboard is read asynchronously; a read error stores "", which ends the wait and fails
  // the comparison instead of timing out.
  window().gtkWindow().get_clipboard()->read_text_async([&](const Glib::RefPtr<Gio::AsyncResult>& result) {
    try {
      copied = window().gtkWindow().get_clipboard()->read_text_finish(result);
    } catch (const Glib::Error&) {
      copied = "";
    }
  });
  ASSERT_TRUE(spinUntil([&] { return copied.has_value(); }));
  EXPECT_EQ(*copied, kStorePage);
  EXPECT_TRUE(opened.empty());

  ASSERT_TRUE(settings_->collectionView->tapItem(2));
  sheet = waitForPresented<services::ShareSheet>();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->mailButton->tap());
  ASSERT_TRUE(waitUntilNothingPresented());
  ASSERT_EQ(opened.size(), 1u);
  // The mail choice sends only a body, the escaped store page, with no recipient.
  EXPECT_EQ(opened[0], "mailto:?body=" + Glib::uri_escape_string(kStorePage, "", false));

  ASSERT_TRUE(settings_->collectionView->tapItem(2));
  sheet = waitForPresented<services::ShareSheet>();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->openButton->tap());
  ASSERT_TRUE(waitUntilNothingPresented());
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], kStorePage);

  // Only what the desktop can carry out is listed: no mail program, no
  // e-mail row; no browser, no browser row. Copying is always there.
  struct Case {
    bool mail, browser;
  } cases[] = {{false, true}, {true, false}, {false, false}};
  // Before this loop, two launches were recorded. Mail-only-off with a browser adds the opened
  // page (3); browser-off with mail adds the mail (4); with neither, only copying is tapped, so
  // the total stays 4.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("mail ") + (c.mail ? "yes" : "no") + ", browser " + (c.browser ? "yes" : "no"));
    hasMailProgram = c.mail;
    hasBrowser = c.browser;
    ASSERT_TRUE(settings_->collectionView->tapItem(2));
    sheet = waitForPresented<services::ShareSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitUntilStill(window()));
    EXPECT_TRUE(sheet->copyButton->isShownOnScreen());
    EXPECT_EQ(findButton(sheet->view(), sheet->mailButton->title()) != nullptr, c.mail);
    EXPECT_EQ(findButton(sheet->view(), sheet->openButton->title()) != nullptr, c.browser);
    if (!c.mail && c.browser) {
      // No gap where the missing row would be.
      auto copy = drawnBox(*sheet->copyButton, *sheet->view()), open = drawnBox(*sheet->openButton, *sheet->view());
      EXPECT_NEAR(open.y, copy.bottom() + 12, 1);
    }
    // A tap on a button that is not listed is expected to report false and launch nothing.
    EXPECT_EQ(sheet->mailButton->tap(), c.mail);
    if (!c.mail) {
      EXPECT_EQ(sheet->openButton->tap(), c.browser);
    }
    if (!c.mail && !c.browser) {
      // With neither row listed, copying closes the sheet, so the next case starts with nothing
      // presented.
      ASSERT_TRUE(sheet->copyButton->tap());
    }
    ASSERT_TRUE(waitUntilNothingPresented());
  }
  EXPECT_EQ(opened.size(), 4u) << "the shown choices were taken, the hidden ones never";
}

TEST_F(SettingsScreen, TheGuideOpensWithoutContinueAndComingBackRereadsTheSwitch) {
  open();
  ASSERT_TRUE(settings_->collectionView->tapItem(1));
  auto guide = waitForTop<GuideViewController>(window());
  ASSERT_NE(guide, nullptr);
  // The guide opened from settings has no continue control and leaves the onboarding flag
  // unwritten.
  EXPECT_FALSE(guide->hasContinueButton);
  EXPECT_EQ(guide->continueButton->superview(), nullptr);
  EXPECT_FALSE(defaults().boolForKey("isOndord"));

  // The PIN is stored while the guide covers settings, so the switch can be on only if the return
  // reads the rows again.
  storePin("1234");  // as if set meanwhile
  ASSERT_TRUE(guide->backView->performTap());
  ASSERT_EQ(waitForTop<SettingsViewController>(window()), settings_);
  // row(0) can be null while the list reloads, hence the check before the switch.
  ASSERT_TRUE(spinUntil([&] { return row(0) && row(0)->switchButton->isOn(); }));
  EXPECT_FALSE(defaults().boolForKey("isOndord"));

  // And the back control of settings leaves for the screen below.
  ASSERT_TRUE(settings_->backView->performTap());
  // Settings sits on `base_`, so its back control pops to that controller.
  ASSERT_TRUE(spinUntil([&] { return nav_->topViewController() == base_; }));
}

TEST_F(SettingsScreen, TermsAndPrivacyOpenInTheDocumentView) {
  open();
  struct Case {
    int row;
    const char* url;
  } cases[] = {{5, "https://brindlecove.example/uv/terms-conditions.html"},
               {6, "https://brindlecove.example/uv/privacy-policy.html"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // Rows 5 and 6 present a document page with the automatic style; neither goes through the
    // launcher, so `opened` stays empty.
    ASSERT_TRUE(settings_->collectionView->tapItem(c.row));
    auto page = waitForPresented<WebViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->url, c.url);
    EXPECT_EQ(page->modalPresentationStyle, ui::PresentationStyle::Automatic);
    page->dismiss(false);
    ASSERT_TRUE(waitUntilNothingPresented());
  }
  EXPECT_TRUE(opened.empty());
}

}  // namespace
