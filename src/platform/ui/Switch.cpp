/*
 * Wraps a GTK switch. A user flip reaches the actions through the active-property notification,
 * and setOn silences that with a flag. Space and Enter are caught in the capture phase and go
 * through toggle. The on tint is a shared style-sheet class on the checked state.
 */
#include "platform/ui/Switch.hpp"

#include <gtkmm.h>

#include "platform/ui/StyleSheet.hpp"

namespace ui {

Switch::Switch() : View(new Gtk::Switch()) {
  control().set_halign(Gtk::Align::START);
  control().set_valign(Gtk::Align::CENTER);
  // The handler works on a copy of the actions and holds the switch alive, so an action that adds
  // actions or drops the switch does not break the loop.
  handler_ = g_signal_connect_swapped(control().gobj(), "notify::active", G_CALLBACK(+[](gpointer self) {
    auto* s = static_cast<Switch*>(self);
    if (s->settingInCode_) return;
    auto keepAlive = s->weak_from_this().lock();
    auto actions = s->actions_;
    for (auto& action : actions) action();
  }), this);
  // Space and Enter on the focused switch are a tap: the same flip, the same
  // actions. Taken before GTK's own handling so a key never flips it twice.
  auto keys = Gtk::EventControllerKey::create();
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) {
        // Keys with Control or Alt pass on untouched, so shortcuts still work.
        if ((state & (Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK)) != Gdk::ModifierType{})
          return false;
        switch (keyval) {
          case GDK_KEY_Return:
          case GDK_KEY_KP_Enter:
          case GDK_KEY_ISO_Enter:
          case GDK_KEY_space:
          // Returning true marks the key handled, so GTK's own handling cannot flip the switch a
          // second time.
          case GDK_KEY_KP_Space: return toggle();
          default: return false;
        }
      },
      false);
  control().add_controller(keys);
  if (const auto ring = StyleSheet::focusRingClass(); !ring.empty()) control().add_css_class(ring);
}

// The handler holds a raw this, so it is disconnected before the switch goes.
Switch::~Switch() { g_signal_handler_disconnect(control().gobj(), handler_); }

Gtk::Switch& Switch::control() const { return static_cast<Gtk::Switch&>(widget()); }

bool Switch::isOn() const { return control().get_active(); }

void Switch::setOn(bool on, bool) {
  settingInCode_ = true;
  control().set_active(on);
  settingInCode_ = false;
}

void Switch::setOnTintColor(Color color) {
  onTint_ = color;
  // A shared rule: a row configured again and again adds nothing.
  const auto look = StyleSheet::classFor("background-color: " + color.css() + ";", ":checked");
  if (look == tintClass_) return;
  if (!tintClass_.empty()) control().remove_css_class(tintClass_);
  if (!look.empty()) control().add_css_class(look);
  tintClass_ = look;
}

void Switch::addValueChangedAction(std::function<void()> action) { actions_.push_back(std::move(action)); }

bool Switch::toggle() {
  if (!isUserInteractionEnabled() || !control().is_sensitive()) return false;
  control().set_active(!control().get_active());
  return true;
}

}  // namespace ui
