#include "platform/ui/Image.hpp"

#include <gtkmm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <unordered_map>

#include "platform/services/core/Bundle.hpp"

namespace ui {

namespace {

// Pictures are drawn at the pixels per point of the sharpest screen attached
// (at most three), but never past this many pixels on a side (the
// full-screen backgrounds would be needlessly large). Drawing finer than any
// screen shows only costs memory.
constexpr int kMostPixelsPerPoint = 3;
constexpr int kLongestSide = 2048;

double pixelsPerPoint() {
  int scale = 1;
  if (GdkDisplay* display = gdk_display_get_default()) {
    GListModel* monitors = gdk_display_get_monitors(display);
    for (guint i = 0; i < g_list_model_get_n_items(monitors); ++i) {
      auto* monitor = static_cast<GdkMonitor*>(g_list_model_get_item(monitors, i));
      scale = std::max(scale, gdk_monitor_get_scale_factor(monitor));
      g_object_unref(monitor);
    }
  }
  return std::min(scale, kMostPixelsPerPoint);
}

// A high-resolution rendering that reports its size in points, so that a
// view showing it without constraints takes the picture's own size.
// The interface comes before Glib::Object so that it is added while the
// custom type is being registered, not after.
class PointSizedTexture : public Gdk::Paintable, public Glib::Object {
 public:
  static Glib::RefPtr<PointSizedTexture> create(Glib::RefPtr<Gdk::Pixbuf> pixels, int width, int height) {
    return Glib::make_refptr_for_instance(new PointSizedTexture(std::move(pixels), width, height));
  }

  const Glib::RefPtr<Gdk::Pixbuf>& pixels() const { return pixels_; }
  int pointWidth() const { return width_; }
  int pointHeight() const { return height_; }

 protected:
  PointSizedTexture(Glib::RefPtr<Gdk::Pixbuf> pixels, int width, int height)
      : Glib::ObjectBase("BrindlecovePointSizedTexture"),
        Gdk::Paintable(),
        Glib::Object(),
        pixels_(std::move(pixels)),
        texture_(Gdk::Texture::create_for_pixbuf(pixels_)),
        width_(width),
        height_(height) {}

  void snapshot_vfunc(const Glib::RefPtr<Gdk::Snapshot>& snapshot, double width, double height) override {
    texture_->snapshot(snapshot, width, height);
  }
  Flags get_flags_vfunc() const override { return Flags::STATIC_SIZE | Flags::STATIC_CONTENTS; }
  int get_intrinsic_width_vfunc() const override { return width_; }
  int get_intrinsic_height_vfunc() const override { return height_; }
  double get_intrinsic_aspect_ratio_vfunc() const override {
    return height_ > 0 ? static_cast<double>(width_) / height_ : 0.0;
  }

 private:
  Glib::RefPtr<Gdk::Pixbuf> pixels_;
  Glib::RefPtr<Gdk::Texture> texture_;
  int width_;
  int height_;
};

void addRoundedOutline(cairo_t* cr, double width, double height, double radius) {
  radius = std::min({radius, width / 2, height / 2});
  constexpr double quarter = std::numbers::pi / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, width - radius, radius, radius, -quarter, 0);
  cairo_arc(cr, width - radius, height - radius, radius, 0, quarter);
  cairo_arc(cr, radius, height - radius, radius, quarter, 2 * quarter);
  cairo_arc(cr, radius, radius, radius, 2 * quarter, 3 * quarter);
  cairo_close_path(cr);
}

// A picture drawn inside a rounded outline from renderings made once per
// drawn size: a rounded clip at every frame costs a mask per picture per
// frame on every renderer, a plain texture costs a copy.
class RoundedPicture : public Gdk::Paintable, public Glib::Object {
 public:
  static Glib::RefPtr<RoundedPicture> create(Glib::RefPtr<Gdk::Paintable> source, double radius, int scale) {
    return Glib::make_refptr_for_instance(new RoundedPicture(std::move(source), radius, scale));
  }

 protected:
  RoundedPicture(Glib::RefPtr<Gdk::Paintable> source, double radius, int scale)
      : Glib::ObjectBase("BrindlecoveRoundedPicture"),
        Gdk::Paintable(),
        Glib::Object(),
        source_(std::move(source)),
        radius_(radius),
        scale_(scale) {}

  void snapshot_vfunc(const Glib::RefPtr<Gdk::Snapshot>& snapshot, double width, double height) override {
    if (auto texture = renderingFor(width, height)) texture->snapshot(snapshot, width, height);
  }
  Flags get_flags_vfunc() const override { return source_->get_flags(); }
  int get_intrinsic_width_vfunc() const override { return source_->get_intrinsic_width(); }
  int get_intrinsic_height_vfunc() const override { return source_->get_intrinsic_height(); }
  double get_intrinsic_aspect_ratio_vfunc() const override { return source_->get_intrinsic_aspect_ratio(); }

 private:
  // A picture is shown at one or two sizes (a grid's icon, a catalogue's);
  // beyond this many the oldest rendering goes.
  static constexpr std::size_t kMostSizes = 4;

  struct Rendering {
    int width = 0, height = 0;
    Glib::RefPtr<Gdk::Texture> texture;
  };

  Glib::RefPtr<Gdk::Texture> renderingFor(double width, double height) {
    if (width <= 0 || height <= 0) return {};
    const int pixelWidth = std::max(1, static_cast<int>(std::lround(width * scale_)));
    const int pixelHeight = std::max(1, static_cast<int>(std::lround(height * scale_)));
    for (const auto& rendering : renderings_) {
      if (rendering.width == pixelWidth && rendering.height == pixelHeight) return rendering.texture;
    }
    auto texture = render(width, height, pixelWidth, pixelHeight);
    if (!texture) return {};
    if (renderings_.size() >= kMostSizes) renderings_.erase(renderings_.begin());
    renderings_.push_back({pixelWidth, pixelHeight, texture});
    return texture;
  }

  // The source as GTK draws it at that size, inside the outline; cairo's
  // anti-aliasing gives the edge the soft steps a live rounded clip has.
  Glib::RefPtr<Gdk::Texture> render(double width, double height, int pixelWidth, int pixelHeight) const {
    auto content = Gtk::Snapshot::create();
    source_->snapshot(content, width, height);
    GskRenderNode* node = gtk_snapshot_to_node(content->gobj());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, pixelWidth / width, pixelHeight / height);
    addRoundedOutline(cr, width, height, radius_);
    cairo_clip(cr);
    if (node) gsk_render_node_draw(node, cr);
    cairo_destroy(cr);
    if (node) gsk_render_node_unref(node);
    cairo_surface_flush(surface);
    Glib::RefPtr<Gdk::Texture> texture;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
      const int stride = cairo_image_surface_get_stride(surface);
      GBytes* bytes = g_bytes_new(cairo_image_surface_get_data(surface), static_cast<gsize>(stride) * pixelHeight);
      // Cairo's ARGB32 is GDK's default memory layout (premultiplied, native order).
      texture = Glib::wrap(gdk_memory_texture_new(pixelWidth, pixelHeight, GDK_MEMORY_DEFAULT, bytes, stride));
      g_bytes_unref(bytes);
    }
    cairo_surface_destroy(surface);
    return texture;
  }

  Glib::RefPtr<Gdk::Paintable> source_;
  double radius_;
  int scale_;
  std::vector<Rendering> renderings_;
};

Glib::RefPtr<PointSizedTexture> renderSvg(const std::string& data, const std::string& path) {
  try {
    auto loader = Gdk::PixbufLoader::create("svg");
    int naturalWidth = 0, naturalHeight = 0;
    loader->signal_size_prepared().connect([&](int width, int height) {
      naturalWidth = width;
      naturalHeight = height;
      double scale = std::min(pixelsPerPoint(), kLongestSide / static_cast<double>(std::max({width, height, 1})));
      loader->set_size(std::max(1, static_cast<int>(std::lround(width * scale))),
                       std::max(1, static_cast<int>(std::lround(height * scale))));
    });
    loader->write(reinterpret_cast<const guint8*>(data.data()), data.size());
    loader->close();
    auto pixels = loader->get_pixbuf();
    if (!pixels || naturalWidth <= 0 || naturalHeight <= 0) return {};
    if (!pixels->get_has_alpha()) pixels = pixels->add_alpha(false, 0, 0, 0);
    return PointSizedTexture::create(pixels, naturalWidth, naturalHeight);
  } catch (const Glib::Error& error) {
    std::fprintf(stderr, "Image: cannot draw %s: %s\n", path.c_str(), error.what());
    return {};
  }
}

// Symbols that point along the text: in right-to-left layouts, where the
// bar is mirrored, they are drawn mirrored too, so that they point outward.
bool mirrored(const std::string& name, bool symbol) {
  return symbol && (name == "chevron.forward" || name == "chevron.backward") &&
         Gtk::Widget::get_default_direction() == Gtk::TextDirection::RTL;
}

std::shared_ptr<Image> decode(const std::string& folder, const std::string& name, bool symbol) {
  const std::string path = folder + name + ".svg";
  auto data = services::Bundle::main()->resourceData(path);
  if (!data) return nullptr;
  auto texture = renderSvg(*data, path);
  if (!texture) return nullptr;
  if (mirrored(name, symbol))
    texture = PointSizedTexture::create(texture->pixels()->flip(true), texture->pointWidth(), texture->pointHeight());
  return std::make_shared<Image>(texture, name, symbol);
}

// Pictures never change while the process runs: each is drawn from its SVG
// once (milliseconds for an icon) and shared by every view that shows it.
// The pictures belong to the main bundle they came from.
std::shared_ptr<Image> load(const std::string& folder, const std::string& name, bool symbol) {
  if (name.empty()) return nullptr;
  struct Drawn {
    std::shared_ptr<services::Bundle> bundle;
    std::unordered_map<std::string, std::shared_ptr<Image>> images;
  };
  static auto& drawn = *new Drawn();  // kept to the very end
  auto bundle = services::Bundle::main();
  if (bundle != drawn.bundle) {
    drawn.images.clear();
    drawn.bundle = bundle;
  }
  const std::string key = folder + name + (mirrored(name, symbol) ? " mirrored" : "");
  if (auto found = drawn.images.find(key); found != drawn.images.end()) return found->second;
  auto image = decode(folder, name, symbol);
  drawn.images.emplace(key, image);
  return image;
}

// Every pixel takes the tint's colour; its coverage is kept.
Glib::RefPtr<Gdk::Pixbuf> recolour(const Glib::RefPtr<Gdk::Pixbuf>& source, const Color& tint) {
  auto pixels = source->copy();
  const int width = pixels->get_width(), height = pixels->get_height();
  const int stride = pixels->get_rowstride(), channels = pixels->get_n_channels();
  const auto red = static_cast<guint8>(std::lround(std::clamp(tint.red, 0.0, 1.0) * 255));
  const auto green = static_cast<guint8>(std::lround(std::clamp(tint.green, 0.0, 1.0) * 255));
  const auto blue = static_cast<guint8>(std::lround(std::clamp(tint.blue, 0.0, 1.0) * 255));
  const double alpha = std::clamp(tint.alpha, 0.0, 1.0);
  guint8* data = pixels->get_pixels();
  for (int y = 0; y < height; ++y) {
    guint8* pixel = data + y * stride;
    for (int x = 0; x < width; ++x, pixel += channels) {
      pixel[0] = red;
      pixel[1] = green;
      pixel[2] = blue;
      pixel[3] = static_cast<guint8>(std::lround(pixel[3] * alpha));
    }
  }
  return pixels;
}

}  // namespace

std::shared_ptr<Image> Image::named(const std::string& name) { return load("assets/images/", name, false); }

std::shared_ptr<Image> Image::systemNamed(const std::string& name) { return load("assets/symbols/", name, true); }

std::shared_ptr<Image> Image::fromPaintable(Glib::RefPtr<Gdk::Paintable> paintable, std::string name) {
  if (!paintable) return nullptr;
  return std::make_shared<Image>(std::move(paintable), std::move(name), false);
}

Image::Image(Glib::RefPtr<Gdk::Paintable> paintable, std::string name, bool symbol)
    : paintable_(std::move(paintable)), name_(std::move(name)), symbol_(symbol) {}

Glib::RefPtr<Gdk::Paintable> Image::paintable(std::optional<Color> tint) const {
  auto rendered = std::dynamic_pointer_cast<PointSizedTexture>(paintable_);
  if (!tint || !symbol_ || !rendered) return paintable_;  // pictures keep their own colours
  if (tinted_ && tintedWith_ == *tint) return tinted_;
  tinted_ = PointSizedTexture::create(recolour(rendered->pixels(), *tint), rendered->pointWidth(),
                                      rendered->pointHeight());
  tintedWith_ = *tint;
  return tinted_;
}

Glib::RefPtr<Gdk::Paintable> Image::rounded(double radius, int scale, std::optional<Color> tint) const {
  auto source = paintable(tint);
  if (!source) return {};
  constexpr auto kStatic = Gdk::Paintable::Flags::STATIC_CONTENTS;
  if ((source->get_flags() & kStatic) != kStatic) return {};
  scale = std::max(1, scale);
  for (const auto& made : rounded_) {
    if (made.source == source && made.radius == radius && made.scale == scale) return made.picture;
  }
  // A tint replaced since is no longer shown by anyone asking.
  std::erase_if(rounded_, [&](const Rounded& made) { return made.source != paintable_ && made.source != source; });
  Glib::RefPtr<Gdk::Paintable> picture = RoundedPicture::create(source, radius, scale);
  rounded_.push_back({source, picture, radius, scale});
  return picture;
}

double Image::width() const { return paintable_ ? paintable_->get_intrinsic_width() : 0; }

double Image::height() const { return paintable_ ? paintable_->get_intrinsic_height() : 0; }

}  // namespace ui
