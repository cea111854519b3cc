#pragma once

// Told when the PIN switch of a settings row is tapped. isOn true asks to
// turn the PIN on, false to turn it off.
class SettingsCollectionViewCellDelegate {
 public:
  virtual ~SettingsCollectionViewCellDelegate() = default;
  virtual void switchChanged(bool isOn) = 0;
};
