/*
 * Reports the key window's size, or a default without one.
 */
#include "platform/ui/Screen.hpp"

#include "platform/ui/Window.hpp"

namespace ui {

Size Screen::mainBounds() {
  if (auto* window = Window::keyWindow()) return window->size();
  return Window::kDefaultSize;
}

}  // namespace ui
