/*
 * Builds an alert whose first button comes before any extra ones, and shows it over the presenter
 * on a later main-queue turn, only if the presenter still exists and is on screen by then.
 */
#include "custom_elements/PresentAlert.hpp"

#include "platform/dispatch/MainQueue.hpp"

void presentAlert(const std::shared_ptr<ui::ViewController>& presenter, std::optional<std::string> title,
                  std::optional<std::string> message, ui::AlertController::Style preferredStyle,
                  std::string actionTitle, ui::AlertAction::Style actionStyle, ui::AlertAction::Handler handler,
                  std::optional<std::vector<std::shared_ptr<ui::AlertAction>>> actions, bool animated,
                  std::function<void()> completion) {
  // Weak, so a pending alert does not keep a closed screen alive until the queue reaches it.
  std::weak_ptr<ui::ViewController> weakPresenter = presenter;
  // Always a later turn, even on the main thread: the caller returns first.
  dispatch::MainQueue::async([weakPresenter, title = std::move(title), message = std::move(message), preferredStyle,
                              actionTitle = std::move(actionTitle), actionStyle, handler = std::move(handler),
                              actions = std::move(actions), animated, completion = std::move(completion)]() mutable {
    auto alert = ui::AlertController::create(std::move(title), std::move(message), preferredStyle);
    alert->addAction(ui::AlertAction::create(std::move(actionTitle), actionStyle, std::move(handler)));
    // An absent list and an empty one both leave the alert with only the first button.
    if (actions) {
      for (const auto& action : *actions) alert->addAction(action);
    }
    // A closed screen can no longer show anything; the alert is dropped.
    auto shown = weakPresenter.lock();
    if (!shown || !shown->isBeingShown()) return;
    shown->present(alert, animated, std::move(completion));
  });
}
