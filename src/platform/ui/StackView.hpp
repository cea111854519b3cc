#pragma once
#include <memory>
#include <vector>

#include "platform/ui/View.hpp"

namespace ui {

enum class Axis { Horizontal, Vertical };
enum class StackDistribution { Fill, FillEqually };
enum class StackAlignment { Fill, Center };

// Lays its arranged subviews in a row or a column, one after another with
// `spacing` between them; FillEqually gives each the same length.
class StackView : public View {
 public:
  StackView();

  void addArrangedSubview(const std::shared_ptr<View>& view);
  const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
  void setAxis(Axis axis);
  void setDistribution(StackDistribution distribution);
  void setAlignment(StackAlignment alignment);
  void setSpacing(double spacing);

 private:
  void arrange();

  std::vector<std::shared_ptr<View>> arranged_;
  Axis axis_ = Axis::Horizontal;
  StackDistribution distribution_ = StackDistribution::Fill;
  StackAlignment alignment_ = StackAlignment::Fill;
  double spacing_ = 0;
};

}  // namespace ui
