#include "platform/ui/TextField.hpp"

#include <gtkmm.h>

namespace ui {

namespace {

// UTF-16 units of the first `characters` code points of `text`.
std::size_t utf16Units(const char* text, long characters) {
  std::size_t units = 0;
  const char* p = text;
  for (long i = 0; *p && (characters < 0 || i < characters); ++i) {
    units += g_utf8_get_char(p) > 0xFFFF ? 2 : 1;
    p = g_utf8_next_char(p);
  }
  return units;
}

}  // namespace

TextField::TextField() : View(new Gtk::Text()) {
  auto* gobj = entry().gobj();
  // The ring is drawn by the box the field sits in (see View); it is told
  // when the field's focus comes and goes.
  entry().signal_state_flags_changed().connect([this](Gtk::StateFlags before) {
    const auto shown = Gtk::StateFlags::FOCUS_VISIBLE | Gtk::StateFlags::FOCUSED;
    if ((before & shown) == (entry().get_state_flags() & shown)) return;
    if (auto* box = entry().get_parent()) box->queue_draw();
  });
  handlers_.push_back(g_signal_connect(gobj, "insert-text", G_CALLBACK(onInsertText), this));
  handlers_.push_back(g_signal_connect(gobj, "delete-text", G_CALLBACK(onDeleteText), this));
  handlers_.push_back(g_signal_connect(gobj, "changed", G_CALLBACK(onChanged), this));
  handlers_.push_back(g_signal_connect(gobj, "backspace", G_CALLBACK(onBackspace), this));
  handlers_.push_back(g_signal_connect(gobj, "activate", G_CALLBACK(onActivate), this));
  // Edits that only delete the selection are settled as soon as they are done.
  for (const char* deletion : {"backspace", "delete-from-cursor", "cut-clipboard"})
    handlers_.push_back(g_signal_connect_after(gobj, deletion, G_CALLBACK(afterDeletion), this));
  entry().set_invisible_char(0x2022);
  restyle();
}

TextField::~TextField() {
  dropHeldDeletion();
  for (auto id : handlers_) g_signal_handler_disconnect(entry().gobj(), id);
  if (mapHandler_) g_signal_handler_disconnect(entry().gobj(), mapHandler_);
}

Gtk::Text& TextField::entry() const { return static_cast<Gtk::Text&>(widget()); }

std::string TextField::text() const { return entry().get_buffer()->get_text(); }

void TextField::setText(const std::string& text) {
  // Text set in code is no user edit: no questions, no editing-changed.
  dropHeldDeletion();
  settingText_ = true;
  entry().get_buffer()->set_text(text);
  settingText_ = false;
}

void TextField::setPlaceholder(const std::string& placeholder) { entry().set_placeholder_text(placeholder); }

void TextField::setFont(const Font& font) {
  font_ = font;
  restyle();
}

void TextField::setTextColor(Color color) {
  textColor_ = color;
  restyle();
}

void TextField::setTintColor(Color color) {
  tint_ = color;
  restyle();
}

void TextField::setTextAlignment(TextAlignment alignment) {
  float x = 0;
  switch (alignment) {
    case TextAlignment::Center: x = 0.5f; break;
    case TextAlignment::Right: x = entry().get_direction() == Gtk::TextDirection::RTL ? 0.f : 1.f; break;
    case TextAlignment::Left: x = entry().get_direction() == Gtk::TextDirection::RTL ? 1.f : 0.f; break;
    default: x = 0; break;
  }
  gtk_editable_set_alignment(GTK_EDITABLE(entry().gobj()), x);
}

void TextField::setSecureTextEntry(bool secure) { entry().set_visibility(!secure); }
bool TextField::isSecureTextEntry() const { return !entry().get_visibility(); }

void TextField::setKeyboardType(KeyboardType type) {
  keyboardType_ = type;
  entry().set_input_purpose(type == KeyboardType::NumberPad ? Gtk::InputPurpose::DIGITS : Gtk::InputPurpose::FREE_FORM);
}

void TextField::setAutocorrectionEnabled(bool enabled) {
  entry().set_input_hints(enabled ? Gtk::InputHints::NONE : Gtk::InputHints::NO_SPELLCHECK | Gtk::InputHints::NO_EMOJI);
}

std::string TextField::styleDeclarations() const {
  std::string css = font_.css() + " color: " + textColor_.css() + ";";
  if (tint_) css += " caret-color: " + tint_->css() + ";";
  return css;
}

void TextField::addEditingChangedAction(std::function<void()> action) { changedActions_.push_back(std::move(action)); }

bool TextField::becomeFirstResponder() {
  auto& w = entry();
  if (w.get_mapped()) {
    wantsFocus_ = false;
    // The caret goes after the text with nothing selected, so the first key
    // adds to what is there instead of replacing it.
    if (!gtk_text_grab_focus_without_selecting(w.gobj())) return false;
    gtk_editable_set_position(GTK_EDITABLE(w.gobj()), -1);
    return true;
  }
  // Not on screen yet: take the focus once shown, after the presentation
  // has placed its own.
  wantsFocus_ = true;
  if (!mapHandler_) {
    mapHandler_ = g_signal_connect_swapped(w.gobj(), "map", G_CALLBACK(+[](gpointer self) {
      auto* field = static_cast<TextField*>(self);
      std::weak_ptr<View> weak = field->weak_from_this();
      Glib::signal_idle().connect_once([weak] {
        auto strong = std::static_pointer_cast<TextField>(weak.lock());
        if (strong && strong->wantsFocus_) strong->becomeFirstResponder();
      });
    }), this);
  }
  return true;
}

bool TextField::resignFirstResponder() {
  wantsFocus_ = false;
  if (!isFirstResponder()) return true;
  if (auto* root = gtk_widget_get_root(GTK_WIDGET(entry().gobj()))) gtk_root_set_focus(root, nullptr);
  return true;
}

bool TextField::isFirstResponder() const {
  auto* w = GTK_WIDGET(entry().gobj());
  auto* root = gtk_widget_get_root(w);
  return root && gtk_root_get_focus(root) == w;
}

bool TextField::ask(TextRange range, const std::string& replacement) {
  // A number pad has digit keys and nothing else; a desktop keyboard has
  // letters too, so they stop here, whatever the delegate would say.
  if (keyboardType_ == KeyboardType::NumberPad &&
      replacement.find_first_not_of("0123456789") != std::string::npos)
    return false;
  auto target = delegate.lock();
  if (!target) return true;
  return target->textFieldShouldChangeCharactersIn(*this, range, replacement);
}

TextRange TextField::utf16Range(int start, int end) const {
  const std::string current = text();
  const std::size_t from = utf16Units(current.c_str(), start);
  const std::size_t to = utf16Units(current.c_str(), end);
  return {from, to > from ? to - from : 0};
}

void TextField::onInsertText(void* editable, const char* text, int length, int* position, void* self) {
  auto* field = static_cast<TextField*>(self);
  if (field->settingText_ || field->applyingAsked_) return;
  const std::string inserted = length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
  if (auto held = field->heldDeletion_) {
    const auto [start, end] = *held;
    if (*position != start && *position != end) {
      // Not the selection's replacement after all: the deletion stands alone.
      if (field->settleHeldDeletion() && *position >= end) *position -= end - start;
    } else {
      // Typing or pasting over a selection: one question for the whole
      // replacement, and a refusal leaves the text as it was.
      field->dropHeldDeletion();
      g_signal_stop_emission_by_name(editable, "insert-text");
      if (!field->ask(field->utf16Range(start, end), inserted)) return;
      auto* edit = GTK_EDITABLE(editable);
      field->applyingAsked_ = true;
      // One edit, one editing-changed: the deletion's own change stays quiet.
      field->quietChange_ = true;
      gtk_editable_delete_text(edit, start, end);
      field->quietChange_ = false;
      int at = start;
      gtk_editable_insert_text(edit, inserted.c_str(), -1, &at);
      field->applyingAsked_ = false;
      *position = at;
      return;
    }
  }
  const std::string current = field->text();
  TextRange range{utf16Units(current.c_str(), *position), 0};
  if (!field->ask(range, inserted)) g_signal_stop_emission_by_name(editable, "insert-text");
}

void TextField::onDeleteText(void* editable, int start, int end, void* self) {
  auto* field = static_cast<TextField*>(self);
  if (field->settingText_ || field->applyingAsked_) return;
  if (end < 0) end = static_cast<int>(g_utf8_strlen(field->text().c_str(), -1));
  if (end <= start) return;
  int selectionStart = 0, selectionEnd = 0;
  if (!field->heldDeletion_ &&
      gtk_editable_get_selection_bounds(GTK_EDITABLE(editable), &selectionStart, &selectionEnd) &&
      selectionStart == start && selectionEnd == end) {
    // The selection goes first when something replaces it; wait for the
    // insertion that may follow before asking.
    g_signal_stop_emission_by_name(editable, "delete-text");
    field->holdDeletion(start, end);
    return;
  }
  if (!field->ask(field->utf16Range(start, end), std::string())) g_signal_stop_emission_by_name(editable, "delete-text");
}

void TextField::holdDeletion(int start, int end) {
  heldDeletion_ = {start, end};
  if (heldDeletionIdle_) return;
  // Whatever deleted the selection without a signal of its own to follow
  // (a menu item, a drag) is settled on the next turn of the main loop.
  heldDeletionIdle_ = g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      +[](gpointer self) -> gboolean {
        auto* field = static_cast<TextField*>(self);
        field->heldDeletionIdle_ = 0;
        auto keepAlive = field->weak_from_this().lock();
        field->settleHeldDeletion();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void TextField::dropHeldDeletion() {
  heldDeletion_.reset();
  if (heldDeletionIdle_) g_source_remove(heldDeletionIdle_);
  heldDeletionIdle_ = 0;
}

bool TextField::settleHeldDeletion() {
  auto held = heldDeletion_;
  dropHeldDeletion();
  if (!held) return false;
  const auto [start, end] = *held;
  if (!ask(utf16Range(start, end), std::string())) return false;
  applyingAsked_ = true;
  gtk_editable_delete_text(GTK_EDITABLE(entry().gobj()), start, end);
  applyingAsked_ = false;
  return true;
}

void TextField::afterDeletion(void*, void* self) { static_cast<TextField*>(self)->settleHeldDeletion(); }

void TextField::onChanged(void*, void* self) {
  auto* field = static_cast<TextField*>(self);
  if (field->settingText_ || field->quietChange_) return;
  auto keepAlive = field->weak_from_this().lock();
  auto actions = field->changedActions_;
  for (auto& action : actions) action();
}

void TextField::onBackspace(void* text, void* self) {
  auto* field = static_cast<TextField*>(self);
  if (field->standardBackspace_) return;  // the standard deletion, asked for by deleteBackward
  g_signal_stop_emission_by_name(text, "backspace");
  auto keepAlive = field->weak_from_this().lock();
  field->deleteBackward();
}

void TextField::onActivate(void*, void* self) {
  auto* field = static_cast<TextField*>(self);
  auto keepAlive = field->weak_from_this().lock();
  if (auto target = field->delegate.lock()) target->textFieldShouldReturn(*field);
}

void TextField::deleteBackward() {
  standardBackspace_ = true;
  g_signal_emit_by_name(entry().gobj(), "backspace");
  standardBackspace_ = false;
}

void TextField::typeText(const std::string& text) {
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p))
    commitText(std::string(p, static_cast<std::size_t>(g_utf8_next_char(p) - p)));
}

void TextField::commitText(const std::string& text) {
  // A key press reaches the field as its input method's commit, which
  // replaces the selection and inserts at the cursor as one change.
  GtkIMContext* inputMethod = nullptr;
  GListModel* controllers = gtk_widget_observe_controllers(GTK_WIDGET(entry().gobj()));
  for (guint i = 0; !inputMethod && i < g_list_model_get_n_items(controllers); ++i) {
    auto* controller = static_cast<GtkEventController*>(g_list_model_get_item(controllers, i));
    if (GTK_IS_EVENT_CONTROLLER_KEY(controller))
      inputMethod = gtk_event_controller_key_get_im_context(GTK_EVENT_CONTROLLER_KEY(controller));
    g_object_unref(controller);
  }
  g_object_unref(controllers);
  if (inputMethod) {
    g_signal_emit_by_name(inputMethod, "commit", text.c_str());
    return;
  }
  auto* editable = GTK_EDITABLE(entry().gobj());
  gtk_editable_delete_selection(editable);
  int position = gtk_editable_get_position(editable);
  gtk_editable_insert_text(editable, text.c_str(), -1, &position);
  gtk_editable_set_position(editable, position);
}

void TextField::paste(const std::string& text) {
  entry().get_clipboard()->set_text(text);
  g_signal_emit_by_name(entry().gobj(), "paste-clipboard");
}

void TextField::pressBackspace() { g_signal_emit_by_name(entry().gobj(), "backspace"); }

void TextField::pressReturn() { g_signal_emit_by_name(entry().gobj(), "activate"); }

void TextField::setCursorPosition(int characters) {
  gtk_editable_select_region(GTK_EDITABLE(entry().gobj()), characters, characters);
}

void TextField::select(int start, int end) { gtk_editable_select_region(GTK_EDITABLE(entry().gobj()), start, end); }

void TextField::selectAll() { gtk_editable_select_region(GTK_EDITABLE(entry().gobj()), 0, -1); }

}  // namespace ui
