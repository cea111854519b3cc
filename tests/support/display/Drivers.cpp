#include "support/display/Drivers.hpp"

#include <gtkmm.h>

#include <cstdlib>

namespace testsupport {

std::shared_ptr<ui::Button> findButton(const std::shared_ptr<ui::View>& root, const std::string& title) {
  for (auto& b : descendants<ui::Button>(root)) {
    if (b->title() == title && b->isShownOnScreen()) return b;
  }
  return nullptr;
}

std::shared_ptr<ui::Label> findLabel(const std::shared_ptr<ui::View>& root, const std::string& text) {
  for (auto& l : descendants<ui::Label>(root)) {
    if (l->text() == text && l->isShownOnScreen()) return l;
  }
  return nullptr;
}

std::vector<std::string> shownTexts(const std::shared_ptr<ui::View>& root) {
  std::vector<std::string> texts;
  std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& v) {
    if (!v->isShownOnScreen()) return;
    if (auto l = std::dynamic_pointer_cast<ui::Label>(v); l && !l->text().empty()) texts.push_back(l->text());
    if (auto b = std::dynamic_pointer_cast<ui::Button>(v); b && !b->title().empty()) texts.push_back(b->title());
    for (const auto& child : v->subviews()) walk(child);
  };
  if (root) walk(root);
  return texts;
}

bool tapButton(const std::shared_ptr<ui::View>& root, const std::string& title) {
  auto button = findButton(root, title);
  return button && button->tap();
}

std::unique_ptr<ui::Window> makeShownWindow(const std::shared_ptr<ui::ViewController>& root, ui::Size size) {
  auto window = std::make_unique<ui::Window>(size);
  window->setRootViewController(root);
  window->overrideLightAppearance();
  window->makeKeyAndVisible();
  spinUntil([&] { return window->gtkWindow().get_mapped() && window->size().width > 0; }, std::chrono::seconds(5));
  settle();
  return window;
}

void settle(std::chrono::milliseconds duration) { spinFor(duration); }

std::filesystem::path snapshot(ui::Window& window, const std::string& name) {
  const char* dir = std::getenv("BRINDLECOVE_SNAPSHOT_DIR");
  std::filesystem::path base = dir && *dir ? dir : std::filesystem::temp_directory_path() / "brindlecove-snapshots";
  auto file = base / (name + ".png");
  // Let slide transitions (300 ms at most) finish and the frame clock draw.
  settle(std::chrono::milliseconds(450));
  return window.writeSnapshot(file) ? file : std::filesystem::path();
}

Pixel pixelAt(const std::filesystem::path& png, int x, int y) {
  auto texture = Gdk::Texture::create_from_filename(png.string());
  const int width = texture->get_width();
  std::vector<guchar> data(static_cast<size_t>(width) * texture->get_height() * 4);
  texture->download(data.data(), static_cast<size_t>(width) * 4);
  // Downloads are in the native-endian ARGB32 layout: B, G, R, A on little-endian.
  const guchar* p = &data[(static_cast<size_t>(y) * width + x) * 4];
  return {p[2], p[1], p[0], p[3]};
}

}  // namespace testsupport
