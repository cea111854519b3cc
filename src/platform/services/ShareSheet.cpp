/*
 * Lays out the share sheet as a stack of rounded buttons below the address. Copy is always
 * offered; mail and open are offered only when the desktop can carry them out. Each button's
 * action reaches the sheet through a weak pointer, so a tap after the sheet is gone does nothing.
 * The three actions dismiss the sheet and pass the address to the clipboard, a mail composer, or
 * the default handler for its scheme.
 */
#include "platform/services/ShareSheet.hpp"

#include <gtkmm.h>

#include <utility>
#include <vector>

#include "platform/services/core/MailComposer.hpp"
#include "platform/services/core/SystemTexts.hpp"
#include "platform/services/core/URLOpener.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"

namespace services {

namespace {

// Shared style for every choice row: a medium 17-point blue title on a white, rounded background.
std::shared_ptr<ui::Button> makeChoice(const std::string& title) {
  auto button = std::make_shared<ui::Button>();
  button->setTitle(title);
  button->setFont(ui::Font::system(17, ui::FontWeight::Medium));
  button->setTitleColor(ui::Color::systemBlue());
  button->setBackgroundColor(ui::Color::white());
  button->setCornerRadius(12);
  return button;
}

}  // namespace

ShareSheet::ShareSheet(std::string url) : url_(std::move(url)) {}

void ShareSheet::loadView() {
  auto root = std::make_shared<ui::View>();
  root->setBackgroundColor(ui::Color::rgb(242, 242, 247));
  root->setCornerRadius(14);

  addressLabel = std::make_shared<ui::Label>(url_);
  addressLabel->setFont(ui::Font::system(13));
  addressLabel->setTextColor(ui::Color::secondaryLabel());
  addressLabel->setTextAlignment(ui::TextAlignment::Center);
  addressLabel->setAdjustsFontSizeToFitWidth(true);
  root->addSubview(addressLabel);
  addressLabel->makeConstraints([](ui::ConstraintMaker& make) {
    make.top().equalToSuperview().offset(20);
    make.leading().equalToSuperview().offset(20);
    // A 20-point leading inset combined with centring gives a 20-point margin on both sides.
    make.centerX().equalToSuperview();
  });

  copyButton = makeChoice(systemText(SystemText::copyLink));
  mailButton = makeChoice(systemText(SystemText::sendByEmail));
  openButton = makeChoice(systemText(SystemText::openInBrowser));

  std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
  // Wraps a member function as a button action. The sheet owns the buttons and the buttons keep
  // their actions, so the sheet is held only weakly here.
  auto act = [weakSelf](void (ShareSheet::*choice)()) {
    return [weakSelf, choice] {
      // The static cast holds because weak_from_this was taken on this ShareSheet.
      if (auto self = std::static_pointer_cast<ShareSheet>(weakSelf.lock())) (self.get()->*choice)();
    };
  };
  copyButton->addAction(act(&ShareSheet::copyLink));
  mailButton->addAction(act(&ShareSheet::sendByMail));
  openButton->addAction(act(&ShareSheet::openInBrowser));

  // Only what this desktop can carry out is listed: a row that can do
  // nothing must not look like one that works.
  std::vector<std::shared_ptr<ui::Button>> offered{copyButton};
  // Checked each time the view loads. For example, with no mail program but a handler for the
  // address's scheme, the rows are copy, then open.
  const std::vector<std::pair<std::shared_ptr<ui::Button>, bool>> optional{{mailButton, MailComposer::canSendMail()},
                                                                          {openButton, canOpen()}};
  for (const auto& [button, possible] : optional) {
    if (possible) offered.push_back(button);
    else button->setHidden(true);
  }

  // Each offered row is chained under the previous one, starting from the address label, so hidden
  // rows leave no gap.
  std::shared_ptr<ui::View> above = addressLabel;
  for (const auto& button : offered) {
    root->addSubview(button);
    button->makeConstraints([&](ui::ConstraintMaker& make) {
      make.top().equalTo(ui::bottomOf(above)).offset(12);
      make.leading().equalToSuperview().offset(16);
      make.centerX().equalToSuperview();
      make.height().equalTo(50);
    });
    above = button;
  }
  setView(root);
}

bool ShareSheet::canOpen() const {
  // An address with no scheme parses to an empty string and is reported as not openable.
  const std::string scheme = Glib::uri_parse_scheme(url_);
  return !scheme.empty() && URLOpener::shared().hasHandlerForScheme(scheme);
}

void ShareSheet::copyLink() {
  // Copies only when the view exists, since the clipboard comes from its widget; the sheet is
  // dismissed either way.
  if (isViewLoaded()) view()->widget().get_clipboard()->set_text(url_);
  dismiss(true);
}

void ShareSheet::sendByMail() {
  dismiss(true);
  // Checked again when the button is tapped; without a mail program this choice only closes the
  // sheet.
  if (!MailComposer::canSendMail()) return;
  auto composer = MailComposer::create();
  composer->setMessageBody(url_, false);
  composer->compose();
}

void ShareSheet::openInBrowser() {
  dismiss(true);
  URLOpener::shared().open(url_);
}

}  // namespace services
