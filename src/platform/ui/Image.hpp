#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glibmm/refptr.h>

#include "platform/ui/Color.hpp"

namespace Gdk {
class Paintable;
}

namespace ui {

// An image: a picture from the main bundle's asset catalogue, a system
// symbol (drawn in the tint colour of whatever shows it), or a paintable
// made elsewhere. Loading is done in Image.cpp.
class Image {
 public:
  // A picture of the asset catalogue, drawn from its SVG at the size the SVG
  // gives in points; absent when there is none of that name.
  static std::shared_ptr<Image> named(const std::string& name);
  // A system symbol ("chevron.left", "trash", ...); absent when unknown.
  static std::shared_ptr<Image> systemNamed(const std::string& name);
  static std::shared_ptr<Image> fromPaintable(Glib::RefPtr<Gdk::Paintable> paintable, std::string name = {});

  explicit Image(Glib::RefPtr<Gdk::Paintable> paintable, std::string name, bool symbol);

  Glib::RefPtr<Gdk::Paintable> paintable() const { return paintable_; }
  // The same image recoloured (symbols take the tint colour of their view).
  Glib::RefPtr<Gdk::Paintable> paintable(std::optional<Color> tint) const;
  // The same picture (recoloured as above) inside its outline with the
  // corners rounded by `radius` points, smooth-edged. Each drawn size is
  // rendered once, at `scale` pixels per point, and kept with the image, so
  // a frame draws a plain texture rather than clipping the picture live.
  // Absent for a picture whose contents change, which cannot be drawn once.
  Glib::RefPtr<Gdk::Paintable> rounded(double radius, int scale, std::optional<Color> tint = {}) const;
  const std::string& name() const { return name_; }
  bool isSymbol() const { return symbol_; }
  double width() const;
  double height() const;

 private:
  Glib::RefPtr<Gdk::Paintable> paintable_;
  std::string name_;
  bool symbol_ = false;
  // The last recoloured rendering, since a view asks again on every refresh.
  mutable Glib::RefPtr<Gdk::Paintable> tinted_;
  mutable Color tintedWith_;
  // The rounded pictures handed out, one per source, radius and scale.
  struct Rounded {
    Glib::RefPtr<Gdk::Paintable> source, picture;
    double radius = 0;
    int scale = 1;
  };
  mutable std::vector<Rounded> rounded_;
};

}  // namespace ui
