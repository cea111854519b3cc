#pragma once

// Told when the user leaves the last page of the welcome tour.
class WelcomeTourViewDelegate {
 public:
  virtual ~WelcomeTourViewDelegate() = default;
  virtual void welcomeTourDidFinish() = 0;
};
