#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertAction.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/ViewController.hpp"

// Shows an alert over `presenter` from a title, a message, a first button and
// any further buttons after it. Callable from any thread: the alert is made
// and shown on a later turn of the main queue. The presenter is held weakly;
// when it is gone or no longer on screen by then, nothing is shown and
// neither the handler nor the completion runs.
void presentAlert(const std::shared_ptr<ui::ViewController>& presenter, std::optional<std::string> title,
                  std::optional<std::string> message, ui::AlertController::Style preferredStyle,
                  std::string actionTitle, ui::AlertAction::Style actionStyle, ui::AlertAction::Handler handler,
                  std::optional<std::vector<std::shared_ptr<ui::AlertAction>>> actions, bool animated,
                  std::function<void()> completion);
