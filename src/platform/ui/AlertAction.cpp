/*
 * A titled, styled button entry whose handler is given the action itself when performed. create
 * returns the shared pointer form that alerts hold and compare by identity.
 */
#include "platform/ui/AlertAction.hpp"

namespace ui {

AlertAction::AlertAction(std::string title, Style style, Handler handler)
    : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

std::shared_ptr<AlertAction> AlertAction::create(std::string title, Style style, Handler handler) {
  return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
}

void AlertAction::perform() {
  if (handler_) handler_(*this);
}

}  // namespace ui
