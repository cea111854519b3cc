#pragma once
#include <memory>

#include "platform/ui/View.hpp"

namespace services {

// The look of the system's own questions: a rounded card, 270 points wide,
// centred over the dimmed screen. `root` becomes the prompt's view; its
// contents go into `card`, whose height they decide.
// Texts in the card run 16 points from either side.
constexpr double kTextWidth = 270 - 2 * 16;

struct PromptCard {
  PromptCard();
  std::shared_ptr<ui::View> root;
  std::shared_ptr<ui::View> card;
};

}  // namespace services
