#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.hpp"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace services {

// The system's tracking question, drawn in the window as a centred card.
class TrackingPromptViewController : public ui::ViewController {
 public:
  TrackingPromptViewController(std::string message, std::function<void(bool allowed)> answered);

  void loadView() override;

  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Label> messageLabel;
  std::shared_ptr<ui::Button> denyButton;
  std::shared_ptr<ui::Button> allowButton;

 private:
  void answer(bool allowed);
  std::string message_;
  std::function<void(bool)> answered_;
};

}  // namespace services
