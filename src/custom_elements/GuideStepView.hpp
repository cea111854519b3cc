#pragma once
#include <memory>
#include <optional>

#include "modules/guide/GuidModel.hpp"
#include "platform/ui/View.hpp"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// One step of the guide: a picture with a heading and a description beside it.
class GuideStepView : public ui::View {
 public:
  GuideStepView();

  // Shows `model` (nothing when it is absent). Called once, after the model is set.
  void configure();

  const std::shared_ptr<ui::Label> titleLable;
  const std::shared_ptr<ui::Label> subTitleLabel;
  const std::shared_ptr<ui::ImageView> imageView;
  std::optional<GuidModel> model;
};
