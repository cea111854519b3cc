#include "platform/ui/Button.hpp"

#include <gtkmm.h>

#include "platform/ui/Image.hpp"
#include "platform/ui/StyleSheet.hpp"

namespace ui {

Button::Button() : View(new Gtk::Button()) {
  box_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
  box_->set_halign(Gtk::Align::CENTER);
  box_->set_valign(Gtk::Align::CENTER);
  picture_ = Gtk::make_managed<Gtk::Picture>();
  picture_->set_can_shrink(true);
  // Drawn at its own size, smaller when the button is smaller, centred.
  picture_->set_content_fit(Gtk::ContentFit::SCALE_DOWN);
  picture_->set_visible(false);
  label_ = Gtk::make_managed<Gtk::Label>();
  label_->set_visible(false);
  label_->set_ellipsize(Pango::EllipsizeMode::END);
  box_->append(*picture_);
  box_->append(*label_);
  button().set_child(*box_);
  button().set_focus_on_click(false);
  if (const auto ring = StyleSheet::focusRingClass(); !ring.empty()) button().add_css_class(ring);
  button().signal_clicked().connect([this] { runActions(); });
  restyle();
}

Button::~Button() = default;

Gtk::Button& Button::button() const { return static_cast<Gtk::Button&>(widget()); }

void Button::setTitle(const std::string& title) {
  label_->set_text(title);
  label_->set_visible(!title.empty());
  arrangeContent();
  invalidateIntrinsicContentSize();
}

std::string Button::title() const { return label_->get_text(); }

void Button::setTitleColor(Color color) {
  titleColor_ = color;
  restyle();
}

void Button::setFont(const Font& font) {
  font_ = font;
  restyle();
  invalidateIntrinsicContentSize();
}

void Button::setImage(const std::shared_ptr<Image>& image) {
  image_ = image;
  if (!image) {
    picture_->set_paintable({});
    picture_->set_visible(false);
    arrangeContent();
    return;
  }
  picture_->set_paintable(image->isSymbol() ? image->paintable(tint_ ? tint_ : std::optional(titleColor_))
                                            : image->paintable());
  picture_->set_visible(true);
  arrangeContent();
  invalidateIntrinsicContentSize();
}

void Button::arrangeContent() {
  // A lone image or title takes the whole button and centres itself there
  // (a centred box would be given no height for a picture); an image
  // beside a title sits with it as one centred group.
  const bool both = picture_->get_visible() && label_->get_visible();
  box_->set_halign(both ? Gtk::Align::CENTER : Gtk::Align::FILL);
  box_->set_valign(both ? Gtk::Align::CENTER : Gtk::Align::FILL);
  picture_->set_hexpand(!both);
  picture_->set_vexpand(!both);
  label_->set_hexpand(!both);
  label_->set_xalign(0.5f);
}

void Button::setTintColor(Color color) {
  tint_ = color;
  if (image_) setImage(image_);
}

void Button::setContentInsets(double top, double leading, double bottom, double trailing) {
  insets_ = "padding: " + std::to_string(top) + "px " + std::to_string(trailing) + "px " + std::to_string(bottom) +
            "px " + std::to_string(leading) + "px;";
  restyle();
}

void Button::sizeToFit() {
  label_->set_ellipsize(Pango::EllipsizeMode::NONE);
  invalidateIntrinsicContentSize();
}

void Button::setEnabled(bool enabled) {
  button().set_sensitive(enabled);
  // A disabled button's picture is drawn faded, so the button looks inert.
  picture_->set_opacity(enabled ? 1.0 : kDisabledImageOpacity);
}
bool Button::isEnabled() const { return button().get_sensitive(); }

void Button::addAction(std::function<void()> action) { actions_.push_back(std::move(action)); }

bool Button::tap() {
  if (!isEnabled() || !isUserInteractionEnabled()) return false;
  for (const Gtk::Widget* w = &widget(); w; w = w->get_parent()) {
    if (!w->get_visible() || !w->get_sensitive() || !w->get_can_target()) return false;
  }
  // The same signal a click emits, so the real handlers run (activate would
  // delay it behind a pressed-look animation).
  g_signal_emit_by_name(button().gobj(), "clicked");
  return true;
}

void Button::runActions() {
  auto actions = actions_;
  auto keepAlive = weak_from_this().lock();
  for (auto& action : actions) {
    if (action) action();
  }
}

std::string Button::styleDeclarations() const {
  // Flat: no theme frame, no hover tint; owners draw what they need.
  std::string css = "color: " + titleColor_.css() + "; " + font_.css() + " " + insets_ +
                    " min-height: 0; min-width: 0; box-shadow: none; border: none;";
  // The view's own shadow, when set, follows and wins.
  if (!backgroundColor()) css += " background: none;";
  return css;
}

}  // namespace ui
