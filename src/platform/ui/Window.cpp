/*
 * Wraps one GTK application window whose overlay holds the root screen as its child and the
 * presentation layers as overlays above it. The Window pointer is stored on the GTK window object,
 * so containing() can map any widget back to its Window. The first Window made becomes the key
 * window until makeKeyAndVisible names another. A capture-phase key controller turns Escape and
 * Return into sendKey, which asks the registered handlers newest first. The key controller and a
 * pointer controller together keep focus rings hidden unless the keyboard moved the focus.
 */
#include "platform/ui/Window.hpp"

#include <gtkmm.h>

#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Snapshot.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {

namespace {
const char* const kWindowKey = "brindlecove-window";
Window* gKeyWindow = nullptr;
}  // namespace

Window::Window(Size size) : window_(std::make_unique<Gtk::ApplicationWindow>()) {
  if (auto app = std::dynamic_pointer_cast<Gtk::Application>(Gio::Application::get_default())) {
    window_->set_application(app);
  }
  window_->set_default_size(static_cast<int>(size.width), static_cast<int>(size.height));
  window_->set_title("Brindlecove");
  overlay_ = Gtk::make_managed<Gtk::Overlay>();
  window_->set_child(*overlay_);
  // Cleared in the destructor, so containing() does not return a Window that has been destroyed.
  g_object_set_data(G_OBJECT(window_->gobj()), kWindowKey, this);
  if (!gKeyWindow) gKeyWindow = this;
  auto keys = Gtk::EventControllerKey::create();
  // Capture phase: the window sees the key before the focused widget does, and a true return from
  // sendKey stops the key there.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType) {
        // Cleared at each press, so at the release only a hideFocusRing call made while this key
        // was being handled counts.
        ringHiddenDuringKey_ = false;
        if (keyval == GDK_KEY_Escape) return sendKey(Key::Escape);
        if (keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter) return sendKey(Key::Return);
        return false;
      },
      false);
  // GTK shows the ring when a key's release finds the focus moved since its
  // press. A screen that a key closed or opened moved the focus, not the
  // keyboard's navigation: keep the ring hidden past that release.
  keys->signal_key_released().connect([this](guint, guint, Gdk::ModifierType) {
    if (!ringHiddenDuringKey_) return;
    ringHiddenDuringKey_ = false;
    std::weak_ptr<void> alive = lifetime_;
    // The idle callback runs after GTK's own release handling, which would otherwise show the ring
    // again; the weak lifetime skips it if the window is gone by then.
    Glib::signal_idle().connect_once([this, alive] {
      if (!alive.expired()) window_->set_focus_visible(false);
    });
  });
  window_->add_controller(keys);
  // Focus rings are for keyboard users: none on the first screen, none after
  // a click or a touch, until a key moves the focus (GTK shows them again then).
  window_->set_focus_visible(false);
  // Capture phase and always propagating: a press or touch hides the ring without taking the event
  // from the widget under it.
  GtkEventController* pointer = gtk_event_controller_legacy_new();
  gtk_event_controller_set_propagation_phase(pointer, GTK_PHASE_CAPTURE);
  g_signal_connect(pointer, "event", G_CALLBACK(+[](GtkEventController*, GdkEvent* event, gpointer self) -> gboolean {
    const auto type = gdk_event_get_event_type(event);
    if (type == GDK_BUTTON_PRESS || type == GDK_TOUCH_BEGIN) static_cast<Window*>(self)->hideFocusRing();
    return GDK_EVENT_PROPAGATE;
  }), this);
  gtk_widget_add_controller(GTK_WIDGET(window_->gobj()), pointer);
}

void Window::hideFocusRing() {
  window_->set_focus_visible(false);
  ringHiddenDuringKey_ = true;
}

int Window::addKeyHandler(KeyHandler handler) {
  // Ids start at 1 and only grow, so an id is never reused within one window.
  int id = nextKeyHandler_++;
  keyHandlers_.emplace_back(id, std::move(handler));
  return id;
}

void Window::removeKeyHandler(int id) {
  std::erase_if(keyHandlers_, [id](const auto& entry) { return entry.first == id; });
}

bool Window::sendKey(Key key) {
  // Copy: a handler may close a screen and so remove handlers.
  auto handlers = keyHandlers_;
  // Newest first: with handlers 1 and 2 added, handler 2 sees the key, and handler 1 sees it only
  // if 2 returns false.
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    if (it->second && it->second(key)) return true;
  }
  return false;
}

Window::~Window() {
  if (gKeyWindow == this) gKeyWindow = nullptr;
  // At exit GTK may have destroyed the window before we get here.
  if (!window_->gobj()) {
    root_.reset();
    return;
  }
  g_object_set_data(G_OBJECT(window_->gobj()), kWindowKey, nullptr);
  // Screens may outlive the window in tests; detach their views first.
  if (root_ && root_->isViewLoaded() && root_->screenWidget().get_parent() == overlay_) overlay_->unset_child();
  root_.reset();
  window_->destroy();
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
  // Detaches the old screen's widget only while it is still the overlay's child; the old
  // controller gets no disappear callbacks.
  if (root_ && root_->isViewLoaded() && root_->screenWidget().get_parent() == overlay_) overlay_->unset_child();
  root_ = controller;
  // A null controller leaves the overlay with no child.
  if (!root_) return;
  auto& widget = root_->screenWidget();
  overlay_->set_child(widget);
  // Both appearance callbacks run at once and unanimated, whether or not the window is shown yet.
  root_->viewWillAppear(false);
  root_->viewDidAppear(false);
}

void Window::makeKeyAndVisible() {
  gKeyWindow = this;
  window_->present();
}

void Window::overrideLightAppearance() {
  if (auto settings = Gtk::Settings::get_default()) {
    settings->property_gtk_application_prefer_dark_theme() = false;
  }
}

Window* Window::keyWindow() { return gKeyWindow; }

Window* Window::containing(const Gtk::Widget& widget) {
  // A window not made by Window carries no stored pointer, so the lookup yields null for it.
  auto* root = const_cast<Gtk::Widget&>(widget).get_root();
  if (!root) return nullptr;
  auto* asWidget = dynamic_cast<Gtk::Widget*>(root);
  if (!asWidget) return nullptr;
  return static_cast<Window*>(g_object_get_data(G_OBJECT(asWidget->gobj()), kWindowKey));
}

Size Window::size() const {
  int w = window_->get_width(), h = window_->get_height();
  // Before the window is mapped, its width and height are 0: a new 390 by 844 window still reports
  // 390 by 844 through its default size.
  if (w <= 0 || h <= 0) window_->get_default_size(w, h);
  return {static_cast<double>(w), static_cast<double>(h)};
}

void Window::resize(Size size) {
  window_->set_default_size(static_cast<int>(size.width), static_cast<int>(size.height));
}

std::shared_ptr<ViewController> Window::topViewController() const {
  auto top = root_;
  while (top) {
    if (auto presented = top->presentedViewController()) {
      top = presented;
      continue;
    }
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(top)) {
      // The inner != top check keeps a navigation controller that reports itself as its own top
      // from looping forever.
      if (auto inner = nav->topViewController(); inner && inner != top) {
        top = inner;
        continue;
      }
    }
    break;
  }
  return top;
}

bool Window::writeSnapshot(const std::filesystem::path& file) const { return ui::writeSnapshot(*overlay_, file); }

void Window::addLayer(Gtk::Widget& layer) {
  overlay_->add_overlay(layer);
  // The layer does not add to the window's measured size and is clipped to the overlay; each layer
  // added sits above the ones added before it.
  overlay_->set_measure_overlay(layer, false);
  overlay_->set_clip_overlay(layer, true);
}

void Window::removeLayer(Gtk::Widget& layer) {
  // Acts only while the layer is still in the overlay, so removing it twice does nothing.
  if (layer.get_parent() == overlay_) overlay_->remove_overlay(layer);
}

}  // namespace ui
