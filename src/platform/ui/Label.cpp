#include "platform/ui/Label.hpp"

#include <gtkmm.h>

#include <algorithm>

namespace ui {

namespace {

// A constraint layout asks a child for its height at its minimum width,
// which for wrapping text means one word per line. Answer with the height at the
// width the label was last given instead, and lay out again when it changes.
class LabelWidget : public Gtk::Label {
 public:
  LabelWidget() : Glib::ObjectBase("BrindlecoveLabel") {}
  ~LabelWidget() override {
    pending_.disconnect();
    pendingScale_.disconnect();
  }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int for_size, int& minimum, int& natural, int& minimum_baseline,
                     int& natural_baseline) const override {
    // Asked for the height at a given width (a box, a grid, a cell laid out
    // by frames), that is the width the lines break at. A constraint layout
    // asks at the narrowest and the natural width, neither of which it
    // means to give; answer there for the width the label really has.
    if (get_wrap() && orientation == Gtk::Orientation::VERTICAL) {
      const auto* parent = get_parent();
      const bool constrained =
          parent && GTK_IS_CONSTRAINT_LAYOUT(gtk_widget_get_layout_manager(const_cast<GtkWidget*>(parent->gobj())));
      // Once laid out, the width it was given wins over the first guess.
      int width = for_size >= 0 && !constrained ? for_size
                  : lastWidth_ > 0              ? lastWidth_
                                                : preferredMaxWidth_;
      if (width <= 0) {
        int minW = 0, natW = 0, b1 = 0, b2 = 0;
        Gtk::Label::measure_vfunc(Gtk::Orientation::HORIZONTAL, -1, minW, natW, b1, b2);
        width = natW;
      }
      Gtk::Label::measure_vfunc(orientation, width, minimum, natural, minimum_baseline, natural_baseline);
      minimum = natural;
      return;
    }
    Gtk::Label::measure_vfunc(orientation, for_size, minimum, natural, minimum_baseline, natural_baseline);
  }

  void size_allocate_vfunc(int width, int height, int baseline) override {
    Gtk::Label::size_allocate_vfunc(width, height, baseline);
    if (minimumScale_ < 1 && width > 0) {
      const double fit = scaleToFit(width);
      if (fit != scale_) {
        scale_ = fit;
        // Applied after this layout pass: the new size needs a new one.
        pendingScale_.disconnect();
        pendingScale_ = Glib::signal_idle().connect([this] {
          applyScale();
          if (auto* view = View::fromWidget(this)) view->invalidateIntrinsicContentSize();
          return false;
        });
      }
    }
    if (get_wrap() && width != lastWidth_) {
      lastWidth_ = width;
      // The height for this width is known now; let the layout take it.
      // Dropped with the label if it goes first.
      pending_.disconnect();
      pending_ = Glib::signal_idle().connect([this] {
        if (auto* view = View::fromWidget(this)) view->invalidateIntrinsicContentSize();
        return false;
      });
    }
  }

 private:
  // The largest scale, down to the minimum, at which the text fits the
  // width in the lines it may take; the minimum when nothing fits (the text
  // then ends in an ellipsis).
  double scaleToFit(int width) {
    auto layout = const_cast<LabelWidget*>(this)->create_pango_layout(get_text());
    const int lines = get_lines();
    if (get_wrap()) {
      layout->set_width(width * PANGO_SCALE);
      layout->set_wrap(Pango::WrapMode::WORD);
    }
    for (double scale = 1.0; scale > minimumScale_ - 1e-6; scale -= 0.025) {
      PangoAttrList* attributes = pango_attr_list_new();
      pango_attr_list_insert(attributes, pango_attr_scale_new(scale));
      pango_layout_set_attributes(layout->gobj(), attributes);
      pango_attr_list_unref(attributes);
      int textWidth = 0, textHeight = 0;
      layout->get_pixel_size(textWidth, textHeight);
      const bool fitsLines = !get_wrap() || lines <= 0 || layout->get_line_count() <= lines;
      if (fitsLines && textWidth <= width) return scale;
    }
    return minimumScale_;
  }

  void applyScale() {
    PangoAttrList* attributes = pango_attr_list_new();
    if (scale_ < 1) pango_attr_list_insert(attributes, pango_attr_scale_new(scale_));
    gtk_label_set_attributes(gobj(), attributes);
    pango_attr_list_unref(attributes);
  }

  sigc::connection pending_;
  sigc::connection pendingScale_;
  int lastWidth_ = 0;
  double scale_ = 1;

 public:
  int preferredMaxWidth_ = 0;
  double minimumScale_ = 1;
};

}  // namespace

Label::Label() : View(new LabelWidget()) {
  label().set_wrap(false);
  label().set_ellipsize(Pango::EllipsizeMode::END);
  label().set_xalign(0);
  label().set_yalign(0.5);
  restyle();
}

Label::Label(const std::string& text) : Label() { setText(text); }

Gtk::Label& Label::label() const { return static_cast<Gtk::Label&>(widget()); }

void Label::setPreferredMaxLayoutWidth(double width) {
  static_cast<LabelWidget&>(widget()).preferredMaxWidth_ = static_cast<int>(width);
  label().queue_resize();
  invalidateIntrinsicContentSize();
}

void Label::setText(const std::string& text) {
  label().set_text(text);
  invalidateIntrinsicContentSize();
}

std::string Label::text() const { return label().get_text(); }

void Label::setFont(const Font& font) {
  font_ = font;
  restyle();
  invalidateIntrinsicContentSize();
}

void Label::setTextColor(Color color) {
  textColor_ = color;
  restyle();
}

void Label::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  applyAlignment();
}

void Label::applyAlignment() {
  // GtkLabel already mirrors xalign in right-to-left layouts, which is what
  // natural alignment wants; left and right must stay put.
  const bool rtl = label().get_direction() == Gtk::TextDirection::RTL ||
                   (label().get_direction() == Gtk::TextDirection::NONE &&
                    Gtk::Widget::get_default_direction() == Gtk::TextDirection::RTL);
  // The same holds for the lines' justification, which GtkLabel mirrors too.
  float x = 0;
  Gtk::Justification justify = Gtk::Justification::LEFT;
  switch (alignment_) {
    case TextAlignment::Natural: x = 0; break;
    case TextAlignment::Justified: x = 0; justify = Gtk::Justification::FILL; break;
    case TextAlignment::Left:
      x = rtl ? 1 : 0;
      justify = rtl ? Gtk::Justification::RIGHT : Gtk::Justification::LEFT;
      break;
    case TextAlignment::Center: x = 0.5f; justify = Gtk::Justification::CENTER; break;
    case TextAlignment::Right:
      x = rtl ? 0 : 1;
      justify = rtl ? Gtk::Justification::LEFT : Gtk::Justification::RIGHT;
      break;
  }
  label().set_xalign(x);
  label().set_justify(justify);
}

void Label::setNumberOfLines(int lines) {
  lines_ = lines;
  label().set_wrap(lines != 1);
  label().set_wrap_mode(Pango::WrapMode::WORD_CHAR);
  label().set_lines(lines > 0 ? lines : -1);
  label().set_ellipsize(lines == 0 ? Pango::EllipsizeMode::NONE : Pango::EllipsizeMode::END);
  // A wrapping label asks for little width and grows in height instead.
  if (lines != 1) label().set_natural_wrap_mode(Gtk::NaturalWrapMode::WORD);
  invalidateIntrinsicContentSize();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
  // Text that still does not fit ends in an ellipsis.
  label().set_ellipsize(adjusts ? Pango::EllipsizeMode::END : label().get_ellipsize());
}

void Label::setMinimumScaleFactor(double factor) {
  static_cast<LabelWidget&>(widget()).minimumScale_ = std::clamp(factor, 0.1, 1.0);
  label().queue_allocate();
}

void Label::setTruncatesTail(bool truncates) {
  // A label that may not be cut short asks for its whole text's width.
  label().set_ellipsize(truncates ? Pango::EllipsizeMode::END : Pango::EllipsizeMode::NONE);
  invalidateIntrinsicContentSize();
}

std::string Label::styleDeclarations() const {
  return "color: " + textColor_.css() + "; " + font_.css() + " padding: 0; min-height: 0;";
}

}  // namespace ui
