#pragma once
#include <memory>
#include <string>

#include "platform/ui/ViewController.hpp"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class BlueButton;

// What one welcome page shows.
struct WelcomePage {
  std::string backgroundImage;
  std::string title;
  std::string description;
  std::string buttonTitle;
  bool hidesNavigationBar = false;
};

// The shared body of the two welcome screens: a full-screen picture, a large
// title, a description and a continue button near the bottom edge.
class WelcomePageViewController : public ui::ViewController {
 public:
  explicit WelcomePageViewController(WelcomePage page);

  void viewDidLoad() override;
  virtual void setup();
  // Pushes the next screen of onboarding.
  virtual void pressContinueButton() = 0;

  const std::shared_ptr<ui::Label> titleLabel;
  const std::shared_ptr<ui::Label> descrioptionLabel;
  const std::shared_ptr<ui::ImageView> backgroundImageView;
  const std::shared_ptr<BlueButton> continueButton;

 protected:
  // Pushes `next` on this page's navigation controller, if there is one.
  void push(const std::shared_ptr<ui::ViewController>& next);

 private:
  const WelcomePage page_;
};
