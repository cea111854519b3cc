#include "platform/services/ReviewRequest.hpp"

#include "platform/services/ReviewSheetViewController.hpp"
#include "platform/ui/Window.hpp"

namespace services {

void ReviewRequest::requestReview() {
  auto* window = ui::Window::keyWindow();
  auto top = window ? window->topViewController() : nullptr;
  // Like the platform's request, it may show nothing; here when no screen is up
  // or another rating sheet is already showing.
  if (!top || std::dynamic_pointer_cast<ReviewSheetViewController>(top)) return;
  top->present(std::make_shared<ReviewSheetViewController>(), true);
}

}  // namespace services
