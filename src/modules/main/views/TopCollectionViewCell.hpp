#pragma once
#include <memory>
#include <string>

#include "platform/ui/CollectionViewCell.hpp"
#include "platform/ui/Label.hpp"

// The tab chip of the main screen's tab row: its title with 20 points either
// side and 10 above and below, in a rounded chip.
class TopCollectionViewCell : public ui::CollectionViewCell {
 public:
  TopCollectionViewCell();

  virtual void setup();
  virtual void configure(const std::string& text, bool isSelected);

  const std::shared_ptr<ui::Label> titleLabel;
};
