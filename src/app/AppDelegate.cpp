/*
 * Runs the launch work for the process-wide delegate: it configures the platform, starts network
 * monitoring, sets up and starts attribution, and then asks for tracking authorization a second
 * later.
 */
#include "app/AppDelegate.hpp"

#include "managers/NetworkMonitorObserver.hpp"
#include "platform/data/PersistentContainer.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/services/TrackingAuthorization.hpp"
#include "platform/services/core/AppPlatform.hpp"
#include "platform/services/core/Attribution.hpp"
#include "platform/services/core/Bundle.hpp"

AppDelegate& AppDelegate::shared() {
  // Allocated once and never deleted, so the returned reference stays valid until the process
  // ends.
  static AppDelegate* delegate = new AppDelegate();
  return *delegate;
}

bool AppDelegate::didFinishLaunching() {
  services::AppPlatform::configure();
  NetworkMonitorObserver::shared().startMonitoring();

  auto& attribution = services::Attribution::shared();
  attribution.setDeveloperKey(services::Attribution::developerKeyFromEnvironment());
  // A missing storeIdentifier gives the bare app ID "id".
  attribution.setAppID("id" + services::Bundle::main()->infoValue("storeIdentifier").value_or(""));
  attribution.setDebug(true);
  attribution.start();

  dispatch::MainQueue::after(1.0, [] {
    // The callback ignores the status it receives.
    services::TrackingAuthorization::requestAuthorization([](services::TrackingAuthorization::Status) {});
  });
  return true;
}

data::PersistentContainer& AppDelegate::persistentContainer() { return data::PersistentContainer::named("CoreData"); }
