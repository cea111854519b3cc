/*
 * Lets display tests find and tap views by their text, show a window and wait until its layout
 * stops moving, and read snapshots back as pixels. makeShownWindow and snapshot both call
 * waitUntilStill, which samples the GTK widget tree through collect while spinning the default
 * main context. pixelAt and chevronPointing reread a PNG that snapshot wrote. chevronPointing
 * measures the ink inside a widget's bounds to tell which way a drawn chevron points.
 */
#include "support/display/Drivers.hpp"

#include <gtkmm.h>

#include <cmath>
#include <cstdlib>

namespace testsupport {

// Hidden buttons with the same title are skipped, so the first shown one in tree order wins.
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

// Unlike descendants, this walk stops at a hidden view and skips its whole subtree; empty texts
// are left out.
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
  // Returns false when no shown button matches and also when tap() itself returns false.
  return button && button->tap();
}

std::unique_ptr<ui::Window> makeShownWindow(const std::shared_ptr<ui::ViewController>& root, ui::Size size) {
  auto window = std::make_unique<ui::Window>(size);
  window->setRootViewController(root);
  window->overrideLightAppearance();
  window->makeKeyAndVisible();
  // Waits up to five seconds for GTK to map the window and give it a width; the result is ignored,
  // and waitUntilStill then waits for motion to end.
  spinUntil([&] { return window->gtkWindow().get_mapped() && window->size().width > 0; }, std::chrono::seconds(5));
  waitUntilStill(*window);
  return window;
}

void settle(std::chrono::milliseconds duration) { spinFor(duration); }

namespace {

// Places and sizes of every shown widget, and whether anything is in motion.
struct Pose {
  // Four ints per visible widget: x and y scaled by 4, then width and height.
  std::vector<int> boxes;
  bool moving = false;
  bool operator==(const Pose& other) const { return boxes == other.boxes && moving == other.moving; }
};

void collect(GtkWidget* widget, GtkWidget* top, Pose& pose) {
  // A hidden widget and all its children add nothing to the pose.
  if (!gtk_widget_get_visible(widget)) return;
  if (GTK_IS_STACK(widget) && gtk_stack_get_transition_running(GTK_STACK(widget))) pose.moving = true;
  if (GTK_IS_REVEALER(widget) &&
      gtk_revealer_get_reveal_child(GTK_REVEALER(widget)) != gtk_revealer_get_child_revealed(GTK_REVEALER(widget)))
    pose.moving = true;
  // Scaling by 4 before truncating keeps quarter-pixel moves visible. Example: a widget sliding
  // from x 10.3 to 10.55 records 41 and then 42, so the two poses differ.
  graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0), at;
  // Where no transform to the window exists, the origin (0, 0) is recorded instead.
  if (!gtk_widget_compute_point(widget, top, &origin, &at)) at = origin;
  pose.boxes.insert(pose.boxes.end(), {static_cast<int>(at.x * 4), static_cast<int>(at.y * 4),
                                       gtk_widget_get_width(widget), gtk_widget_get_height(widget)});
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
    collect(child, top, pose);
}

}  // namespace

bool waitUntilStill(ui::Window& window, std::chrono::milliseconds timeout) {
  GtkWidget* top = GTK_WIDGET(window.gtkWindow().gobj());
  auto pose = [&] {
    Pose p;
    collect(top, top, p);
    return p;
  };
  Pose last = pose();
  int sameFor = 0;
  return spinUntil(
      [&] {
        spinFor(std::chrono::milliseconds(20));
        Pose now = pose();
        // Only three samples in a row with an unchanged, motionless pose count as still; any
        // change or running transition resets the count. Each sample first spins 20 ms, so
        // stillness takes at least about 60 ms, and false means the timeout came first.
        sameFor = (now == last && !now.moving) ? sameFor + 1 : 0;
        last = std::move(now);
        return sameFor >= 3;
      },
      timeout);
}

std::filesystem::path snapshot(ui::Window& window, const std::string& name) {
  const char* dir = std::getenv("BRINDLECOVE_SNAPSHOT_DIR");
  // An unset or empty variable falls back to a folder in the system temporary directory.
  std::filesystem::path base = dir && *dir ? dir : std::filesystem::temp_directory_path() / "brindlecove-snapshots";
  auto file = base / (name + ".png");
  // Slides and reveals finish, and the frame clock draws what is in place.
  waitUntilStill(window);
  return window.writeSnapshot(file) ? file : std::filesystem::path();
}

// Each call decodes the whole file again; rows are tightly packed, width * 4 bytes apart.
Pixel pixelAt(const std::filesystem::path& png, int x, int y) {
  auto texture = Gdk::Texture::create_from_filename(png.string());
  const int width = texture->get_width();
  std::vector<guchar> data(static_cast<size_t>(width) * texture->get_height() * 4);
  texture->download(data.data(), static_cast<size_t>(width) * 4);
  // Downloads are in the native-endian ARGB32 layout: B, G, R, A on little-endian.
  const guchar* p = &data[(static_cast<size_t>(y) * width + x) * 4];
  // Reorders the B, G, R, A bytes into the Pixel's r, g, b, a.
  return {p[2], p[1], p[0], p[3]};
}

DrawnBox drawnBox(const ui::View& view, const ui::View& root) {
  graphene_rect_t bounds;
  if (!gtk_widget_compute_bounds(const_cast<GtkWidget*>(view.widget().gobj()),
                                 const_cast<GtkWidget*>(root.widget().gobj()), &bounds))
    return DrawnBox{-1e6, -1e6, 0, 0};
  return DrawnBox{bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height};
}

Pointing chevronPointing(const std::filesystem::path& png, ui::Window& window, const Gtk::Widget& widget) {
  if (png.empty() || !window.rootViewController()) return Pointing::Unclear;
  graphene_rect_t bounds;
  if (!gtk_widget_compute_bounds(const_cast<GtkWidget*>(widget.gobj()),
                                 window.rootViewController()->view()->widget().gobj(), &bounds))
    return Pointing::Unclear;
  auto texture = Gdk::Texture::create_from_filename(png.string());
  const int width = texture->get_width(), height = texture->get_height();
  std::vector<guchar> data(static_cast<size_t>(width) * height * 4);
  texture->download(data.data(), static_cast<size_t>(width) * 4);
  auto pixel = [&](int x, int y) { return &data[(static_cast<size_t>(y) * width + x) * 4]; };
  // The box shrinks to the whole pixels inside it and is clipped to the image. Example: bounds at
  // x 10.4 with width 20 give columns 11 to 29, since right is exclusive.
  const int left = std::max(0, static_cast<int>(std::ceil(bounds.origin.x)));
  const int top = std::max(0, static_cast<int>(std::ceil(bounds.origin.y)));
  const int right = std::min(width, static_cast<int>(std::floor(bounds.origin.x + bounds.size.width)));
  const int bottom = std::min(height, static_cast<int>(std::floor(bounds.origin.y + bounds.size.height)));
  // Boxes narrower or shorter than 4 pixels are too small to judge.
  if (right - left < 4 || bottom - top < 4) return Pointing::Unclear;
  // The box's corner shows what is behind the stroke.
  const guchar* behind = pixel(left, top);
  // Ink is the summed R, G and B distance from the corner colour, from 0 to 765.
  auto ink = [&](int x, int y) {
    const guchar* p = pixel(x, y);
    return std::abs(p[0] - behind[0]) + std::abs(p[1] - behind[1]) + std::abs(p[2] - behind[2]);
  };
  // Per row, the ink and its weighted mean x.
  std::vector<double> rowInk(bottom - top, 0), rowX(bottom - top, 0);
  int first = -1, last = -1;
  for (int y = top; y < bottom; ++y) {
    double sum = 0, moment = 0;
    for (int x = left; x < right; ++x) {
      // A distance of 60 or less counts as background, so faint edge pixels do not shift the row's
      // centre.
      const int amount = ink(x, y) > 60 ? ink(x, y) : 0;
      sum += amount;
      // x + 0.5 weights each pixel at its centre. Example: equal ink at x 20 and x 21 gives a mean
      // of 21.0.
      moment += amount * (x + 0.5);
    }
    rowInk[y - top] = sum;
    rowX[y - top] = sum > 0 ? moment / sum : 0;
    if (sum > 0) {
      if (first < 0) first = y - top;
      last = y - top;
    }
  }
  // The inked rows must span at least 7 rows from first to last.
  if (first < 0 || last - first < 6) return Pointing::Unclear;
  const double span = last - first;
  double middleInk = 0, middleX = 0, outerInk = 0, outerX = 0;
  for (int row = first; row <= last; ++row) {
    // Rows are placed on a 0-to-1 scale: above 0.4 and below 0.6 is the middle band, below 0.25 or
    // above 0.75 the outer bands, and rows between are ignored. Example: rows 0 to 10 make row 5
    // the middle and rows 0, 1, 2, 8, 9 and 10 the outer ones.
    const double at = (row - first) / span;
    if (at > 0.4 && at < 0.6) {
      middleInk += rowInk[row];
      middleX += rowInk[row] * rowX[row];
    } else if (at < 0.25 || at > 0.75) {
      outerInk += rowInk[row];
      outerX += rowInk[row] * rowX[row];
    }
  }
  if (middleInk <= 0 || outerInk <= 0) return Pointing::Unclear;
  // A right-pointing chevron's tip lies right of its arms, so the middle's mean x exceeds the
  // outer rows'. Example: a middle at 25.0 and outer rows at 22.0 give a lean of 3.0, which is
  // Right.
  const double lean = middleX / middleInk - outerX / outerInk;
  if (std::abs(lean) < 1.5) return Pointing::Unclear;
  return lean > 0 ? Pointing::Right : Pointing::Left;
}

const char* toString(Pointing pointing) {
  switch (pointing) {
    case Pointing::Left: return "left";
    case Pointing::Right: return "right";
    case Pointing::Unclear: return "unclear";
  }
  // Reached only for a value outside the three enumerators.
  return "?";
}

}  // namespace testsupport
