/*
 * Gives each settings test a fresh start and ways to drive and read the screen. SetUp clears the
 * analytics log and both PIN keys. It then swaps the shared URL opener's launcher and scheme
 * lookup for recorders: each launched address is added to `opened`, and mail or web schemes count
 * as handled according to `hasMailProgram` and `hasBrowser`. A test must call open() before
 * touching `settings_`, because the screen, its stack and its window exist only from then on.
 * TearDown drops the window, puts back the launcher and lookup saved in SetUp, and turns the Rate
 * Us question off.
 */
#pragma once
// The settings screen pushed on a navigation stack in a shown window, over
// the standard user defaults of this process's fresh data folder, with the
// desktop's launcher and mail lookup replaced by recorders.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "managers/ConfigManager.hpp"
#include "modules/settings/SettingsViewController.hpp"
#include "modules/settings/views/SettingsCollectionViewCell.hpp"
#include "platform/data/SecretVerifier.hpp"
#include "platform/data/UserDefaults.hpp"
#include "platform/services/core/Analytics.hpp"
#include "platform/services/core/AppPlatform.hpp"
#include "platform/services/core/URLOpener.hpp"
#include "platform/ui/NavigationController.hpp"
#include "support/display/Drivers.hpp"

namespace settingstest {

class SettingsScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    services::AppPlatform::configure();
    std::filesystem::remove(services::Analytics::logFile());
    defaults().removeObject("hasPassword");
    defaults().removeObject("passWord");
    // The recorder calls done(true) before it returns, so a tap's launch is already in `opened`
    // when the tap returns.
    previousLauncher_ = services::URLOpener::shared().setLauncher(
        [this](const std::string& uri, std::function<void(bool)> done) {
          opened.push_back(uri);
          done(true);
        });
    previousLookup_ = services::URLOpener::shared().setHandlerLookup(
        [this](const std::string& scheme) {
          // Only mailto, http and https can be answered yes; any other scheme reports no handler.
          return (scheme == "mailto" && hasMailProgram) || ((scheme == "https" || scheme == "http") && hasBrowser);
        });
  }

  void TearDown() override {
    window_.reset();
    // The recorders capture this fixture, so they are swapped out of the shared opener before the
    // fixture is destroyed.
    services::URLOpener::shared().setLauncher(previousLauncher_);
    services::URLOpener::shared().setHandlerLookup(previousLookup_);
    ConfigManager::shared().setShowAlert(false);
  }

  static data::UserDefaults& defaults() { return data::UserDefaults::standard(); }
  // A lock as the PIN sheet leaves it: the flag and the PIN's verifier.
  static void storePin(const std::string& pin) {
    // The stored value is the verifier made from the PIN, not the PIN itself; a failed ASSERT here
    // leaves only this helper, and the test goes on.
    ASSERT_TRUE(defaults().setString("passWord", *data::SecretVerifier::make(pin)));
    ASSERT_TRUE(defaults().setBool("hasPassword", true));
  }

  // Shows the main screen's stand-in with settings pushed on it.
  void open(bool showRateUsAlert = false) {
    // Chooses whether Rate Us asks its question first; TearDown sets it back to false.
    ConfigManager::shared().setShowAlert(showRateUsAlert);
    base_ = std::make_shared<ui::ViewController>();
    nav_ = ui::NavigationController::create(base_);
    window_ = testsupport::makeShownWindow(nav_);
    settings_ = std::make_shared<SettingsViewController>();
    nav_->pushViewController(settings_, false);
    // rowFrames() is empty while any row lacks a frame, so this wait ends only when every row is
    // laid out.
    ASSERT_TRUE(testsupport::spinUntil([&] { return settings_->collectionView && settings_->collectionView->isShownOnScreen() && !rowFrames().empty(); }));
    ASSERT_TRUE(testsupport::waitUntilStill(window()));
  }

  std::shared_ptr<SettingsCollectionViewCell> row(int item) {
    return std::dynamic_pointer_cast<SettingsCollectionViewCell>(settings_->collectionView->cellForItem({0, item}));
  }

  std::vector<ui::Rect> rowFrames() {
    std::vector<ui::Rect> frames;
    for (int i = 0; i < settings_->collectionView->numberOfItems(); ++i) {
      auto frame = settings_->collectionView->frameForItem({0, i});
      // All or nothing: one row without a frame gives an empty list.
      if (!frame) return {};
      frames.push_back(*frame);
    }
    return frames;
  }

  // The events the analytics log holds, in order.
  static std::vector<std::string> loggedEvents() {
    std::vector<std::string> events;
    std::ifstream in(services::Analytics::logFile());
    std::string line;
    while (std::getline(in, line)) {
      const auto at = line.find("\"event\":\"");
      if (at == std::string::npos) continue;
      // Nine is the length of the `"event":"` marker. For `{"event":"rate_us_settings_yes"}`, the
      // marker is at 1, so start is 10 and the name runs to the next quote.
      const auto start = at + 9;
      events.push_back(line.substr(start, line.find('"', start) - start));
    }
    return events;
  }

  template <class T>
  std::shared_ptr<T> waitForPresented() {
    std::shared_ptr<T> shown;
    // On timeout, this returns the last cast, which may be null or a controller that is not yet
    // shown.
    testsupport::spinUntil([&] {
      return (shown = std::dynamic_pointer_cast<T>(settings_->presentedViewController())) != nullptr &&
             shown->isBeingShown();
    });
    return shown;
  }

  bool waitUntilNothingPresented() {
    return testsupport::spinUntil([&] { return settings_->presentedViewController() == nullptr; });
  }

  ui::Window& window() { return *window_; }

  std::vector<std::string> opened;
  bool hasMailProgram = true;
  bool hasBrowser = true;
  std::shared_ptr<ui::ViewController> base_;
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<SettingsViewController> settings_;

 private:
  std::unique_ptr<ui::Window> window_;
  services::URLOpener::Launcher previousLauncher_;
  services::URLOpener::HandlerLookup previousLookup_;
};

}  // namespace settingstest
