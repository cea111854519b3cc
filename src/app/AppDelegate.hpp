#pragma once
#include <memory>
#include <string>

namespace data {
class PersistentContainer;
}

// Starts the platform services the rest of the product relies on, in a
// fixed order, when launching finishes.
class AppDelegate {
 public:
  static AppDelegate& shared();

  // Launch sequence; returns true.
  bool didFinishLaunching();
  // The scene configuration the window scene is made with.
  std::string configurationForConnectingScene() const { return "Default Configuration"; }

  // The "CoreData" container, created and loaded on first use (never at launch).
  data::PersistentContainer& persistentContainer();
};
