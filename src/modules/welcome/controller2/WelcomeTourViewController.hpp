#pragma once
#include <memory>
#include <vector>

#include "modules/welcome/controller2/WelcomeTourItem.hpp"
#include "modules/welcome/controller2/WelcomeTourViewDelegate.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class PagingStrip;
}
class BlueButton;

// The newer first-run onboarding: a strip of full-screen pages that only the
// continue button moves; past the last page comes the guide.
class WelcomeTourViewController : public ui::ViewController {
 public:
  explicit WelcomeTourViewController(std::vector<WelcomeTourItem> items);

  void loadView() override;
  void viewDidLoad() override;

  // The strip's data source: one page per item.
  int numberOfItems() const;
  std::shared_ptr<ui::View> cellForItem(int index) const;

  // The continue button's action.
  void onContinue();

  const std::shared_ptr<ui::PagingStrip> containerView;
  const std::shared_ptr<BlueButton> continueButton;
  const std::vector<WelcomeTourItem> items;
  std::weak_ptr<WelcomeTourViewDelegate> delegate;

 private:
  void finishTour();
  static std::shared_ptr<ui::PagingStrip> makeContainerView();
  static std::shared_ptr<BlueButton> makeContinueButton();
};
