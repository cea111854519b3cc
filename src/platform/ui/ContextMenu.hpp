#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glibmm/refptr.h>

namespace Gtk {
class Popover;
class EventController;
}  // namespace Gtk

namespace ui {

class Image;
class View;

struct MenuAction {
  std::string title;
  std::shared_ptr<Image> image;
  bool destructive = false;
  std::function<void()> handler;
};

struct Menu {
  std::string title;
  // Items shown in the menu itself rather than behind a submenu entry.
  bool displayInline = false;
  std::vector<MenuAction> children;
};

// A menu that opens on a long press on a view, or a secondary click. The
// provider builds the menu afresh at each opening; absent opens nothing.
// Nothing opens while the view takes no input.
class ContextMenu {
 public:
  using Provider = std::function<std::optional<Menu>()>;

  ContextMenu(View& view, Provider provider);
  ~ContextMenu();
  ContextMenu(const ContextMenu&) = delete;
  ContextMenu& operator=(const ContextMenu&) = delete;

  // The menu attached to a view, if any.
  static ContextMenu* attachedTo(const View& view);

  // Opens the menu as a long press would; false when nothing opened.
  bool open();
  void close();
  bool isOpen() const;
  // The menu as shown now.
  const std::optional<Menu>& shownMenu() const { return shown_; }
  // Chooses the item with that title, as a click on its row does: the menu
  // closes, then the item's handler runs. False when no such item is shown.
  bool choose(const std::string& title);

 private:
  void build(const Menu& menu);
  void activate(std::size_t index);

  View& view_;
  Provider provider_;
  std::optional<Menu> shown_;
  Gtk::Popover* popover_ = nullptr;
  std::vector<Glib::RefPtr<Gtk::EventController>> controllers_;
};

}  // namespace ui
