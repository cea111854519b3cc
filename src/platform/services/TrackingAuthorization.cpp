/*
 * Keeps the tracking answer as a one-word file in the state directory, and asks for it with a
 * prompt over the top screen when none is stored. status reads the word back, treating a missing
 * file or an unknown word as not determined. requestAuthorization always delivers its result
 * through MainQueue::async, whether the result comes from the stored answer, from having no
 * screen, or from the prompt's buttons.
 */
#include "platform/services/TrackingAuthorization.hpp"

#include <fstream>
#include <string>

#include "platform/data/Paths.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/services/TrackingPromptViewController.hpp"
#include "platform/services/core/Bundle.hpp"
#include "platform/services/core/SystemTexts.hpp"
#include "platform/ui/Window.hpp"

namespace services {

namespace {

std::filesystem::path answerFile() { return data::Paths::stateDirectory() / "tracking-authorization"; }

void store(TrackingAuthorization::Status status) {
  auto file = answerFile();
  // Truncates the file, so a new answer replaces the old word; restrictFile is then applied to the
  // written file.
  std::ofstream(file, std::ios::trunc) << (status == TrackingAuthorization::Status::Authorized ? "authorized" : "denied");
  data::Paths::restrictFile(file);
}

}  // namespace

TrackingAuthorization::Status TrackingAuthorization::status() {
  std::ifstream in(answerFile());
  std::string answer;
  in >> answer;
  if (answer == "authorized") return Status::Authorized;
  if (answer == "denied") return Status::Denied;
  return Status::NotDetermined;
}

void TrackingAuthorization::requestAuthorization(std::function<void(Status)> completion) {
  auto finish = [completion](Status status) {
    dispatch::MainQueue::async([completion, status] {
      if (completion) completion(status);
    });
  };
  // A stored answer skips the prompt and is still delivered on a later main-loop turn.
  if (auto known = status(); known != Status::NotDetermined) return finish(known);
  auto* window = ui::Window::keyWindow();
  auto top = window ? window->topViewController() : nullptr;
  // With no window or screen, nothing is stored, so a later call asks again.
  if (!top) return finish(Status::NotDetermined);

  // The usage text is the application's own, kept in its info values; the
  // platform's table carries its translations.
  auto message = systemText(SystemText::trackingMessage, applicationDisplayName());
  // Only in English does the application's own usage text replace the platform text; when the info
  // key is absent, the platform text stays.
  if (systemTextsAreEnglish())
    message = Bundle::main()->infoValue("NSUserTrackingUsageDescription").value_or(message);
  auto prompt = std::make_shared<TrackingPromptViewController>(message, [finish](bool allowed) {
    auto status = allowed ? Status::Authorized : Status::Denied;
    // Stored before completion is queued, so status() already returns the answer when the
    // completion runs.
    store(status);
    finish(status);
  });
  top->present(prompt, true);
}

}  // namespace services
