/*
 * Attaches a popover menu to a view's widget, opened by a long press or a secondary click. Each
 * opening asks the provider for a fresh Menu, rebuilds the popover's rows from it and keeps it as
 * shown_, which row clicks and choose() index into; the popover's closed signal clears it. The
 * widget carries a pointer to the menu under a GObject data key so that attachedTo can find it.
 * The popover is made on first opening and lives until the menu is destroyed.
 */
#include "platform/ui/ContextMenu.hpp"

#include <gtkmm.h>

#include "platform/ui/Color.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/View.hpp"

namespace ui {

namespace {

const char* const kMenuKey = "brindlecove-context-menu";

void addCss(Gtk::Widget& widget, const std::string& css) {
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(css);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

ContextMenu::ContextMenu(View& view, Provider provider) : view_(view), provider_(std::move(provider)) {
  auto& widget = view_.widget();
  // A second ContextMenu on the same view overwrites this pointer; the destructor clears it only
  // while it still points here.
  g_object_set_data(G_OBJECT(widget.gobj()), kMenuKey, this);

  auto longPress = Gtk::GestureLongPress::create();
  // The gesture is captured as a raw pointer, so its own handler holds no reference to it.
  longPress->signal_pressed().connect([this, lp = longPress.get()](double, double) {
    // A recognised long press is not also a tap on what lies below.
    if (open()) lp->set_state(Gtk::EventSequenceState::CLAIMED);
  });
  widget.add_controller(longPress);
  controllers_.push_back(longPress);

  auto secondary = Gtk::GestureClick::create();
  secondary->set_button(GDK_BUTTON_SECONDARY);
  // The press is claimed only when a menu opened, so a refused opening leaves the click to other
  // handlers.
  secondary->signal_pressed().connect([this, sc = secondary.get()](int, double, double) {
    if (open()) sc->set_state(Gtk::EventSequenceState::CLAIMED);
  });
  widget.add_controller(secondary);
  controllers_.push_back(secondary);
}

ContextMenu::~ContextMenu() {
  auto& widget = view_.widget();
  // At exit the widget may already be gone with its window.
  if (widget.gobj()) {
    if (g_object_get_data(G_OBJECT(widget.gobj()), kMenuKey) == this)
      g_object_set_data(G_OBJECT(widget.gobj()), kMenuKey, nullptr);
    for (auto& controller : controllers_) widget.remove_controller(controller);
  }
  // The popover was made with new and parented by hand, so it is unparented before it is freed.
  if (popover_) {
    popover_->unparent();
    delete popover_;
  }
}

ContextMenu* ContextMenu::attachedTo(const View& view) {
  return static_cast<ContextMenu*>(g_object_get_data(G_OBJECT(view.widget().gobj()), kMenuKey));
}

bool ContextMenu::isOpen() const { return popover_ && popover_->get_visible(); }

bool ContextMenu::open() {
  auto& widget = view_.widget();
  // The view's own flag, the widget's targeting or its sensitivity being off refuses the menu
  // before the provider is asked.
  if (!view_.isUserInteractionEnabled() || !widget.get_can_target() || !widget.is_sensitive()) return false;
  auto menu = provider_ ? provider_() : std::nullopt;
  if (!menu) return false;
  // Rows are built from the menu before it moves into shown_, so each row's index matches its
  // action there.
  build(*menu);
  shown_ = std::move(menu);
  popover_->popup();
  return true;
}

void ContextMenu::close() {
  if (popover_) popover_->popdown();
}

void ContextMenu::build(const Menu& menu) {
  if (!popover_) {
    popover_ = new Gtk::Popover();
    popover_->set_parent(view_.widget());
    popover_->set_has_arrow(false);
    // Closing by any means, a click outside included, drops the shown menu.
    popover_->signal_closed().connect([this] { shown_.reset(); });
  }
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
  if (!menu.title.empty()) {
    auto* header = Gtk::make_managed<Gtk::Label>(menu.title);
    header->set_margin_start(12);
    header->set_margin_end(12);
    header->set_margin_top(6);
    header->set_margin_bottom(6);
    addCss(*header, "* { font-size: 12px; color: rgba(60,60,67,0.6); }");
    box->append(*header);
    box->append(*Gtk::make_managed<Gtk::Separator>());
  }
  for (std::size_t i = 0; i < menu.children.size(); ++i) {
    const MenuAction& action = menu.children[i];
    auto* row = Gtk::make_managed<Gtk::Button>();
    row->set_has_frame(false);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 24);
    auto* label = Gtk::make_managed<Gtk::Label>(action.title);
    label->set_hexpand(true);
    label->set_xalign(0);
    content->append(*label);
    const Color colour = action.destructive ? Color::systemRed() : Color::label();
    if (action.image) {
      auto* picture = Gtk::make_managed<Gtk::Picture>(action.image->paintable(colour));
      picture->set_size_request(18, 18);
      picture->set_can_shrink(true);
      content->append(*picture);
    }
    row->set_child(*content);
    addCss(*row, "* { font-size: 17px; padding: 8px 12px; color: " + colour.css() + "; }");
    row->signal_clicked().connect([this, i] { activate(i); });
    box->append(*row);
  }
  popover_->set_child(*box);
}

void ContextMenu::activate(std::size_t index) {
  // Rows keep their index, so a click is checked against the menu shown now.
  if (!shown_ || index >= shown_->children.size()) return;
  // The handler is copied first because resetting shown_ destroys the action; it runs only after
  // the menu has closed.
  auto handler = shown_->children[index].handler;
  close();
  shown_.reset();
  if (handler) handler();
}

bool ContextMenu::choose(const std::string& title) {
  if (!shown_ || !isOpen()) return false;
  for (std::size_t i = 0; i < shown_->children.size(); ++i) {
    if (shown_->children[i].title == title) {
      activate(i);
      return true;
    }
  }
  return false;
}

}  // namespace ui
