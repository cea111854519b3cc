#pragma once
#include "platform/ui/ViewController.hpp"

// The main screen: the stored entries as a grid under service tabs.
class MainViewController : public ui::ViewController {
 public:
  MainViewController();

  // Set by the guide at the end of onboarding: the PIN sheet then asks for a new PIN.
  bool needCreatePassword = false;
};
