#pragma once
#include <memory>

#include "modules/welcome/controller2/WelcomeTourRules.hpp"
#include "platform/ui/View.hpp"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// One full-screen page of the welcome tour: a picture with a title laid
// over its lower edge and a text below.
class WelcomeTourCell : public ui::View {
 public:
  static constexpr const char* reuseIdentifier = "WelcomeTourCell";

  WelcomeTourCell();

  const std::shared_ptr<ui::Label> titleLabel;
  const std::shared_ptr<ui::Label> infoLabel;
  const std::shared_ptr<ui::ImageView> imageView;
  // What the page shows; the tour mirrors it back in right-to-left layouts.
  const std::shared_ptr<ui::View> contentView;

 private:
  static std::shared_ptr<ui::Label> makeTitleLabel();
  static std::shared_ptr<ui::Label> makeInfoLabel();
  // The type sizes follow the window's size at each layout.
  void applyMetrics(const WelcomeTourRules::Metrics& metrics);
  WelcomeTourRules::Metrics applied_;
};
