#include "platform/services/ShareSheet.hpp"

#include <gtkmm.h>

#include "platform/services/core/MailComposer.hpp"
#include "platform/services/core/SystemTexts.hpp"
#include "platform/services/core/URLOpener.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"

namespace services {

namespace {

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
    make.centerX().equalToSuperview();
  });

  copyButton = makeChoice(systemText(SystemText::copyLink));
  mailButton = makeChoice(systemText(SystemText::sendByEmail));
  openButton = makeChoice(systemText(SystemText::openInBrowser));
  mailButton->setEnabled(MailComposer::canSendMail());

  std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
  auto act = [weakSelf](void (ShareSheet::*choice)()) {
    return [weakSelf, choice] {
      if (auto self = std::static_pointer_cast<ShareSheet>(weakSelf.lock())) (self.get()->*choice)();
    };
  };
  copyButton->addAction(act(&ShareSheet::copyLink));
  mailButton->addAction(act(&ShareSheet::sendByMail));
  openButton->addAction(act(&ShareSheet::openInBrowser));

  std::shared_ptr<ui::View> above = addressLabel;
  for (const auto& button : {copyButton, mailButton, openButton}) {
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

void ShareSheet::copyLink() {
  if (isViewLoaded()) view()->widget().get_clipboard()->set_text(url_);
  dismiss(true);
}

void ShareSheet::sendByMail() {
  dismiss(true);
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
