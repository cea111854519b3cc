/*
 * Tests presentAlert: it returns before any alert exists, builds it on a later turn of the main
 * queue even when called from another thread, lists extra actions after the first, and shows
 * nothing for a presenter that has been dismissed or destroyed. AlertHost gives each test a fresh
 * screen in a shown window. waitForAlert spins until the presenter shows an AlertController and
 * the window settles. ask fills in the arguments most screens pass. The last two tests build
 * alerts directly to check Return, Escape and preferred-action emphasis.
 */
#include "custom_elements/PresentAlert.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ui/AlertController.hpp"
#include "platform/ui/Window.hpp"
#include "support/display/Drivers.hpp"

namespace {

using namespace std::chrono_literals;
using testsupport::shownTexts;
using testsupport::spinUntil;
using ui::AlertAction;
using ui::AlertController;

// A screen and whatever alerts were asked of it.
class AlertHost : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_shared<ui::ViewController>();
    window = testsupport::makeShownWindow(screen);
  }
  // Releases the window before the screen, the reverse of the order SetUp created them in.
  void TearDown() override {
    window.reset();
    screen.reset();
  }

  // The lambda assigns on each check, so on timeout the result is whatever the last cast gave,
  // possibly null or not yet shown; callers therefore assert on it.
  std::shared_ptr<AlertController> waitForAlert(const std::shared_ptr<ui::ViewController>& presenter) {
    std::shared_ptr<AlertController> alert;
    spinUntil([&] { return (alert = std::dynamic_pointer_cast<AlertController>(presenter->presentedViewController())) &&
                           alert->isBeingShown(); });
    // A failure here is recorded, but the alert is still returned.
    EXPECT_TRUE(testsupport::waitUntilStill(*window));
    return alert;
  }

  // presentAlert with the arguments the screens mostly pass.
  void ask(const std::shared_ptr<ui::ViewController>& presenter, std::optional<std::string> title,
           std::optional<std::string> message, std::string first = "OK",
           AlertAction::Style style = AlertAction::Style::Cancel, AlertAction::Handler handler = {},
           std::optional<std::vector<std::shared_ptr<AlertAction>>> more = std::nullopt,
           std::function<void()> completion = {}) {
    // Always uses the Alert controller style and passes true for the flag before the completion.
    presentAlert(presenter, std::move(title), std::move(message), AlertController::Style::Alert, std::move(first),
                 style, std::move(handler), std::move(more), true, std::move(completion));
  }

  std::shared_ptr<ui::ViewController> screen;
  std::unique_ptr<ui::Window> window;
};

TEST_F(AlertHost, ShowsOnALaterTurnOfTheMainQueue) {
  bool completed = false;
  ask(screen, "Error", "No internet connection", "OK", AlertAction::Style::Cancel, {}, std::nullopt,
      [&] { completed = true; });
  // Checked right after the call, before the main queue has turned, which proves that presentation
  // is deferred.
  EXPECT_EQ(screen->presentedViewController(), nullptr) << "the caller returns before the alert exists";

  auto alert = waitForAlert(screen);
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->alertTitle(), "Error");
  EXPECT_EQ(alert->message(), "No internet connection");
  // Texts come in display order: title, message, then the one button.
  EXPECT_EQ(shownTexts(alert->view()), (std::vector<std::string>{"Error", "No internet connection", "OK"}));
  EXPECT_TRUE(spinUntil([&] { return completed; }, 2s));
  EXPECT_FALSE(testsupport::snapshot(*window, "alert-error-one-button").empty());
}

// The caller thread is joined before the main queue is spun, so a still-empty presenter afterwards
// shows that the work was queued and not done on that thread.
TEST_F(AlertHost, AskedFromAnotherThreadAppearsOnTheMainThread) {
  std::atomic<bool> returned = false;
  std::thread caller([&] {
    ask(screen, "From a queue", std::nullopt);
    returned = true;
  });
  caller.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  auto alert = waitForAlert(screen);
  ASSERT_TRUE(alert);
  EXPECT_EQ(shownTexts(alert->view()), (std::vector<std::string>{"From a queue", "OK"}));
}

TEST_F(AlertHost, FurtherActionsFollowTheFirstInOrder) {
  std::vector<std::string> tapped;
  // One recorder serves all three actions, so tapped shows exactly which handlers ran.
  auto record = [&](AlertAction& action) { tapped.push_back(action.title()); };
  ask(screen, std::nullopt, std::nullopt, "First", AlertAction::Style::Default, record,
      std::vector{AlertAction::create("Second", AlertAction::Style::Destructive, record),
                  AlertAction::create("Third", AlertAction::Style::Cancel, record)});
  auto alert = waitForAlert(screen);
  ASSERT_TRUE(alert);
  // No title and no message: only the buttons show.
  EXPECT_EQ(shownTexts(alert->view()), (std::vector<std::string>{"First", "Second", "Third"}));
  // Three actions: the first one followed by the two from the extra list, in the order given.
  ASSERT_EQ(alert->actions().size(), 3u);
  EXPECT_EQ(alert->actions()[1]->style(), AlertAction::Style::Destructive);
  // A destructive action's button is red and a default one blue.
  EXPECT_EQ(alert->buttonFor(alert->actions()[1])->titleColor(), ui::Color::systemRed());
  EXPECT_EQ(alert->buttonFor(alert->actions()[0])->titleColor(), ui::Color::systemBlue());
  EXPECT_FALSE(testsupport::snapshot(*window, "alert-three-buttons").empty());

  ASSERT_TRUE(testsupport::tapButton(alert->view(), "Second"));
  EXPECT_TRUE(spinUntil([&] { return !tapped.empty(); }, 3s));
  EXPECT_EQ(tapped, std::vector<std::string>{"Second"});
  EXPECT_TRUE(spinUntil([&] { return screen->presentedViewController() == nullptr; }, 3s));
  EXPECT_FALSE(alert->isBeingShown());
  ASSERT_TRUE(testsupport::waitUntilStill(*window));
  // After dismissal and settling, the single tap has still run only one handler.
  EXPECT_EQ(tapped.size(), 1u) << "one tap, one handler";
}

// The sheet is dismissed synchronously after ask, before the queued alert can run, so neither its
// handler nor its completion may fire.
TEST_F(AlertHost, ADismissedScreenGetsNoAlertAndRunsNothing) {
  auto sheet = std::make_shared<ui::ViewController>();
  sheet->modalPresentationStyle = ui::PresentationStyle::OverFullScreen;
  bool presented = false;
  screen->present(sheet, false, [&] { presented = true; });
  ASSERT_TRUE(spinUntil([&] { return presented && sheet->isBeingShown(); }));

  bool handled = false, completed = false;
  ask(sheet, "Too late", std::nullopt, "OK", AlertAction::Style::Default, [&](AlertAction&) { handled = true; },
      std::nullopt, [&] { completed = true; });
  sheet->dismiss(false);
  ASSERT_TRUE(testsupport::waitUntilStill(*window));
  EXPECT_EQ(sheet->presentedViewController(), nullptr);
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  EXPECT_FALSE(handled);
  EXPECT_FALSE(completed);
  // No alert is up, so Escape finds nothing to take it.
  EXPECT_FALSE(window->sendKey(ui::Window::Key::Escape));
}

TEST_F(AlertHost, AScreenThatIsGoneKeepsNothingAlive) {
  auto closed = std::make_shared<ui::ViewController>();
  std::weak_ptr<ui::ViewController> watch = closed;
  bool completed = false;
  ask(closed, "Nobody", std::nullopt, "OK", AlertAction::Style::Cancel, {}, std::nullopt, [&] { completed = true; });
  // Dropping the only strong reference must free the screen at once, so the pending presentation
  // can only hold it weakly.
  closed.reset();
  EXPECT_TRUE(watch.expired()) << "a pending alert holds its screen weakly";
  ASSERT_TRUE(testsupport::waitUntilStill(*window));
  EXPECT_FALSE(completed);
  EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// Return takes the preferred action and Escape takes a Cancel-style one; when the matching action
// is missing, the key is not taken and the alert stays up.
TEST_F(AlertHost, ReturnChoosesThePreferredActionAndEscapeTheCancelOne) {
  struct Case {
    ui::Window::Key key;
    bool withCancel;
    bool withPreferred;
    const char* chosen;  // nullptr: the key does nothing
  } cases[] = {
      {ui::Window::Key::Return, true, true, "Yes"},   {ui::Window::Key::Escape, true, true, "Cancel"},
      {ui::Window::Key::Return, true, false, nullptr}, {ui::Window::Key::Escape, false, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key == ui::Window::Key::Return ? "Return" : "Escape") +
                 (c.withCancel ? " cancel" : "") + (c.withPreferred ? " preferred" : ""));
    std::string chosen;
    auto record = [&](AlertAction& action) { chosen = action.title(); };
    auto alert = AlertController::create("Do you like app?", "");
    // With no Cancel-style action, the first button is a Default-style No instead.
    alert->addAction(AlertAction::create(c.withCancel ? "Cancel" : "No",
                                         c.withCancel ? AlertAction::Style::Cancel : AlertAction::Style::Default,
                                         record));
    auto yes = AlertAction::create("Yes", AlertAction::Style::Default, record);
    alert->addAction(yes);
    if (c.withPreferred) alert->setPreferredAction(yes);
    screen->present(alert, false);
    ASSERT_TRUE(spinUntil([&] { return alert->isBeingShown(); }));
    ASSERT_TRUE(testsupport::waitUntilStill(*window));
    // An empty message shows nothing.
    EXPECT_EQ(shownTexts(alert->view()).size(), 3u);

    bool taken = window->sendKey(c.key);
    if (c.chosen) {
      EXPECT_TRUE(taken);
      EXPECT_TRUE(spinUntil([&] { return chosen == c.chosen; }, 3s)) << chosen;
      EXPECT_TRUE(spinUntil([&] { return screen->presentedViewController() == nullptr; }, 3s));
    } else {
      EXPECT_FALSE(taken);
      ASSERT_TRUE(testsupport::waitUntilStill(*window));
      EXPECT_EQ(chosen, "");
      EXPECT_EQ(screen->presentedViewController(), alert);
      // The alert the key left up is dismissed here, so the next case starts with nothing
      // presented.
      screen->dismiss(false);
      ASSERT_TRUE(spinUntil([&] { return screen->presentedViewController() == nullptr && !alert->isBeingShown(); }));
    }
  }
}

TEST_F(AlertHost, ThePreferredActionIsEmphasised) {
  auto alert = AlertController::create("Do you like app?", "");
  auto no = AlertAction::create("No", AlertAction::Style::Default);
  auto yes = AlertAction::create("Yes", AlertAction::Style::Default);
  alert->addAction(no);
  alert->addAction(yes);
  // An action that was never added is rejected, leaving preferredAction null until one of the
  // alert's own actions is set.
  alert->setPreferredAction(AlertAction::create("Stranger", AlertAction::Style::Default));
  EXPECT_EQ(alert->preferredAction(), nullptr) << "only one of the alert's own actions can be preferred";
  alert->setPreferredAction(yes);
  screen->present(alert, true);
  ASSERT_TRUE(spinUntil([&] { return alert->isBeingShown(); }));
  // Emphasis shows as a Semibold title on the preferred button, while the other stays Regular.
  EXPECT_EQ(alert->buttonFor(yes)->font().weight, ui::FontWeight::Semibold);
  EXPECT_EQ(alert->buttonFor(no)->font().weight, ui::FontWeight::Regular);
  EXPECT_FALSE(testsupport::snapshot(*window, "alert-rate-us").empty());
}

}  // namespace
