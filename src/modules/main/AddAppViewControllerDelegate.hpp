#pragma once
#include "managers/AppModel.hpp"

// Told of the service the user picked in the catalogue; held weakly.
class AddAppViewControllerDelegate {
 public:
  virtual ~AddAppViewControllerDelegate() = default;
  virtual void didSelectApp(const AppModel& app) = 0;
};
