#include "platform/ui/PresentationLayer.hpp"

#include <gtkmm.h>

#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"

namespace ui {

namespace {
constexpr unsigned kAnimationMs = 250;
constexpr int kSheetTopInset = 44;
}  // namespace

PresentationLayer::PresentationLayer(Window& window, ViewController& presented, Gtk::Widget* below)
    : window_(window), windowAlive_(window.lifetime()), presented_(presented), below_(below) {
  g_weak_ref_init(&opener_, nullptr);
  const bool sheet = presented.modalPresentationStyle == PresentationStyle::Automatic;
  layer_ = Gtk::make_managed<Gtk::Overlay>();
  // Our own reference: the window may be destroyed before the screen is.
  layer_->reference();
  layer_->set_focusable(true);
  auto* scrim = Gtk::make_managed<Gtk::Box>();
  scrim->set_hexpand(true);
  scrim->set_vexpand(true);
  if (sheet || presented.modalPresentationStyle == PresentationStyle::FullScreen) {
    auto css = Gtk::CssProvider::create();
    css->load_from_data(sheet ? "* { background-color: rgba(0,0,0,0.3); }" : "* { background-color: white; }");
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    scrim->get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  scrim_ = scrim;
  layer_->set_child(*scrim);

  revealer_ = Gtk::make_managed<Gtk::Revealer>();
  revealer_->set_transition_type(Gtk::RevealerTransitionType::SLIDE_UP);
  revealer_->set_reveal_child(false);
  revealer_->set_valign(Gtk::Align::FILL);
  revealer_->set_halign(Gtk::Align::FILL);
  auto& content = presented.screenWidget();
  content.set_vexpand(true);
  content.set_hexpand(true);
  if (sheet) {
    // A sheet leaves a strip of the screen below visible at the top.
    revealer_->set_margin_top(kSheetTopInset);
    revealer_->set_overflow(Gtk::Overflow::HIDDEN);
    auto css = Gtk::CssProvider::create();
    css->load_from_data("* { border-top-left-radius: 12px; border-top-right-radius: 12px; background-color: white; }");
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    revealer_->get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    G_GNUC_END_IGNORE_DEPRECATIONS
    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([this](int, double, double) {
      if (!presented_.isModalInPresentation && !presented_.presentedViewController()) presented_.dismiss(true);
    });
    scrim->add_controller(click);
  }
  revealer_->set_vexpand(true);
  revealer_->set_child(content);
  layer_->add_overlay(*revealer_);

  keyHandler_ = window_.addKeyHandler([this, sheet](Window::Key key) {
    // Only the topmost presented screen answers; a sheet closes on Escape.
    if (presented_.presentedViewController()) return false;
    if (key != Window::Key::Escape || !sheet || presented_.isModalInPresentation) return false;
    presented_.dismiss(true);
    return true;
  });
}

PresentationLayer::~PresentationLayer() {
  const bool windowAlive = !windowAlive_.expired();
  if (windowAlive) {
    window_.removeKeyHandler(keyHandler_);
    setBelowInteractive(true);
  }
  revealer_->unset_child();
  if (windowAlive) window_.removeLayer(*layer_);
  else if (auto* overlay = dynamic_cast<Gtk::Overlay*>(layer_->get_parent())) overlay->remove_overlay(*layer_);
  layer_->unreference();
  g_weak_ref_clear(&opener_);
}

Gtk::Widget& PresentationLayer::widget() { return *layer_; }

void PresentationLayer::setBelowInteractive(bool interactive) {
  if (!below_) return;
  if (!interactive) {
    belowCouldFocus_ = below_->get_can_focus();
    belowCouldTarget_ = below_->get_can_target();
    below_->set_can_focus(false);
    below_->set_can_target(false);
  } else {
    below_->set_can_focus(belowCouldFocus_);
    below_->set_can_target(belowCouldTarget_);
  }
}

void PresentationLayer::focusBelow() {
  if (!below_) return;
  // Back to the control the screen was opened from, as long as it is still
  // one that can take the focus on the screen below; else the screen's first.
  auto* opener = static_cast<GtkWidget*>(g_weak_ref_get(&opener_));
  const bool usable = opener && gtk_widget_is_ancestor(opener, below_->gobj()) && gtk_widget_is_drawable(opener) &&
                      gtk_widget_is_sensitive(opener) && gtk_widget_get_focusable(opener);
  if (!usable || !gtk_widget_grab_focus(opener)) below_->grab_focus();
  if (opener) g_object_unref(opener);
}

void PresentationLayer::show(bool animated, std::function<void()> done) {
  auto* root = GTK_ROOT(window_.gtkWindow().gobj());
  g_weak_ref_set(&opener_, gtk_root_get_focus(root));
  window_.addLayer(*layer_);
  setBelowInteractive(false);
  layer_->grab_focus();
  // It takes the focus from the screen below, and is no stop for Tab after
  // that: the keyboard moves among the presented screen's controls.
  layer_->set_focusable(false);
  window_.hideFocusRing();
  revealer_->set_transition_duration(animated ? kAnimationMs : 0);
  whenRevealed(true, std::move(done));
  revealer_->set_reveal_child(true);
}

void PresentationLayer::hide(bool animated, std::function<void()> done) {
  if (windowAlive_.expired()) {
    if (done) done();
    return;
  }
  window_.removeKeyHandler(keyHandler_);
  keyHandler_ = 0;
  revealer_->set_transition_duration(animated ? kAnimationMs : 0);
  setBelowInteractive(true);
  focusBelow();
  window_.hideFocusRing();
  whenRevealed(false, std::move(done));
  revealer_->set_reveal_child(false);
}

void PresentationLayer::whenRevealed(bool revealed, std::function<void()> done) {
  // Finish when the transition ends; an unmapped layer or a zero duration may
  // finish at once, and a frame clock may never tick without a display, so a
  // timer backs it up.
  auto finished = std::make_shared<bool>(false);
  auto finish = std::make_shared<std::function<void()>>([finished, done = std::move(done)] {
    if (*finished) return;
    *finished = true;
    if (done) done();
  });
  auto connection = std::make_shared<sigc::connection>();
  *connection = revealer_->property_child_revealed().signal_changed().connect([this, revealed, finish, connection] {
    if (revealer_->get_child_revealed() == revealed) {
      connection->disconnect();
      Glib::signal_idle().connect_once([finish] { (*finish)(); });
    }
  });
  Glib::signal_timeout().connect_once(
      [finish, connection] {
        connection->disconnect();
        (*finish)();
      },
      revealer_->get_transition_duration() + 150);
}

}  // namespace ui
