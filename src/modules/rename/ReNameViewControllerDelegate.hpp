#pragma once

// Told after the title sheet stored an entry; held weakly.
class ReNameViewControllerDelegate {
 public:
  virtual ~ReNameViewControllerDelegate() = default;
  virtual void didSaveApp() = 0;
};
