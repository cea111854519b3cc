#pragma once
#include <memory>
#include <string>

#include "platform/ui/ViewController.hpp"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace services {

// Sharing one address: a sheet that rises over the screen with up to three
// ways to pass it on - copy it to the clipboard, send it by e-mail through the
// desktop's mail program, or open it in the browser. The last two are listed
// only when the desktop has a program for them (the buttons of the others
// exist but stay hidden). Each choice closes the sheet first. Escape or a
// click outside closes it without sharing.
class ShareSheet : public ui::ViewController {
 public:
  explicit ShareSheet(std::string url);

  void loadView() override;

  const std::string& url() const { return url_; }

  void copyLink();
  void sendByMail();
  void openInBrowser();

  std::shared_ptr<ui::Label> addressLabel;
  std::shared_ptr<ui::Button> copyButton;
  std::shared_ptr<ui::Button> mailButton;
  std::shared_ptr<ui::Button> openButton;

 private:
  // Whether the desktop has a default program for the address's scheme.
  bool canOpen() const;
  std::string url_;
};

}  // namespace services
