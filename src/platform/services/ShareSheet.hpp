#pragma once
#include <memory>
#include <string>

#include "platform/ui/ViewController.hpp"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace services {

// Sharing one address: a sheet that rises over the screen with three ways
// to pass it on - copy it to the clipboard, send it by e-mail through the
// desktop's mail program, or open it in the browser. Each choice closes the
// sheet first. Escape or a click outside closes it without sharing.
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
  std::string url_;
};

}  // namespace services
