#pragma once
#include <array>
#include <memory>

#include "platform/ui/ViewController.hpp"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace services {

// Five stars, "Submit" and "Not Now", drawn as a centred card.
class ReviewSheetViewController : public ui::ViewController {
 public:
  ReviewSheetViewController();

  void loadView() override;

  // 0 until a star is tapped.
  int rating() const { return rating_; }
  void selectRating(int stars);

  std::shared_ptr<ui::Label> titleLabel;
  std::array<std::shared_ptr<ui::Button>, 5> stars;
  std::shared_ptr<ui::Button> submitButton;
  std::shared_ptr<ui::Button> notNowButton;

 private:
  int rating_ = 0;
};

}  // namespace services
