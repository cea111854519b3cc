#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertAction.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {

class Button;

// A question or an error: a modal card over the window with an optional
// title and message and its buttons in the order they were added. A tap
// closes the card and then runs that button's handler. Return chooses the
// preferred action, Escape the cancel action, when the alert has them.
class AlertController : public ViewController {
 public:
  enum class Style { Alert, ActionSheet };

  AlertController(std::optional<std::string> title, std::optional<std::string> message, Style preferredStyle);
  static std::shared_ptr<AlertController> create(std::optional<std::string> title, std::optional<std::string> message,
                                                 Style preferredStyle = Style::Alert);
  ~AlertController() override;

  const std::optional<std::string>& alertTitle() const { return title_; }
  const std::optional<std::string>& message() const { return message_; }
  Style preferredStyle() const { return style_; }

  void addAction(const std::shared_ptr<AlertAction>& action);
  const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
  // Must be one of the alert's actions; drawn in bold.
  void setPreferredAction(const std::shared_ptr<AlertAction>& action);
  std::shared_ptr<AlertAction> preferredAction() const { return preferred_; }

  // The button shown for an action (null before the card is built).
  std::shared_ptr<Button> buttonFor(const std::shared_ptr<AlertAction>& action) const;

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void choose(const std::shared_ptr<AlertAction>& action);
  std::shared_ptr<AlertAction> cancelAction() const;
  void stopListeningForKeys();

  std::optional<std::string> title_;
  std::optional<std::string> message_;
  Style style_;
  std::vector<std::shared_ptr<AlertAction>> actions_;
  std::shared_ptr<AlertAction> preferred_;
  std::vector<std::pair<std::shared_ptr<AlertAction>, std::shared_ptr<Button>>> buttons_;
  bool chosen_ = false;
  int keyHandler_ = 0;
  Window* keyWindow_ = nullptr;
  std::weak_ptr<void> keyWindowAlive_;
};

}  // namespace ui
