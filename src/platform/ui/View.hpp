#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glibmm/refptr.h>

#include "platform/ui/Color.hpp"

typedef struct _GtkWidget GtkWidget;
namespace Gtk {
class Widget;
class CssProvider;
class GestureClick;
}  // namespace Gtk

namespace ui {

class ConstraintMaker;

struct Size {
  double width = 0, height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// How a container places its subviews: by constraints (a screen's own
// layout), or by frames its layout handler sets in code at each layout
// (repeated content: cells, rows, chips). Constraints of every container in
// a window share one solver, whose cost grows with all of them; frames cost
// nothing beyond measuring.
enum class LayoutMode { Constraints, Frames };

// The base of every visible element. A plain View is a container whose
// children are placed by constraints (see makeConstraints); subclasses wrap
// one GTK widget (label, button, image, ...). A parent owns its subviews.
class View : public std::enable_shared_from_this<View> {
 public:
  View();
  explicit View(LayoutMode mode);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Hosts a widget made elsewhere (a web view, say); the view keeps a
  // reference to it for its life.
  static std::shared_ptr<View> hosting(GtkWidget* widget);

  Gtk::Widget& widget() const { return *widget_; }
  // The View that wraps a widget, if any.
  static View* fromWidget(const Gtk::Widget* widget);

  // Hierarchy. Only a plain (container) View takes subviews.
  void addSubview(const std::shared_ptr<View>& child);
  void removeFromSuperview();
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  bool isContainer() const { return container_; }
  LayoutMode layoutMode() const { return mode_; }

  // Frames mode. At each layout the handler gets the container's size and
  // sets its subviews' frames (setFrame); a subview without a frame fills
  // the container. Frames are measured from the leading edge: right to
  // left they are mirrored. The size handler answers how large the
  // container asks to be, for a width when one is given (negative: none);
  // without one it asks for the largest of its subviews' own sizes.
  using LayoutHandler = std::function<void(Size bounds)>;
  using SizeHandler = std::function<Size(double forWidth)>;
  void setLayoutHandler(LayoutHandler handler);
  void setSizeHandler(SizeHandler handler);
  // The frame in the superview (frames mode): where the next layout puts it.
  void setFrame(Rect frame);
  const std::optional<Rect>& frame() const { return frame_; }
  // The size this view asks for on its own, its height for `forWidth` when
  // one is given: what a layout handler sizes frames from.
  Size preferredSize(double forWidth = -1) const;

  // Constraints, against the superview or siblings, written as a closure:
  //   label->makeConstraints([&](auto& make) { make.top.equalToSuperview().offset(40); });
  void makeConstraints(const std::function<void(ConstraintMaker&)>& build);
  // Drops the constraints this view made, then makes new ones.
  void remakeConstraints(const std::function<void(ConstraintMaker&)>& build);

  // Appearance.
  void setBackgroundColor(std::optional<Color> color);
  std::optional<Color> backgroundColor() const { return background_; }
  void setCornerRadius(double radius);
  double cornerRadius() const { return cornerRadius_; }
  void setBorder(double width, Color color);
  void setShadow(Color color, double opacity, double radius, double offsetX = 0, double offsetY = 0);
  void setClipsToBounds(bool clips);
  void setAlpha(double alpha);
  double alpha() const { return alpha_; }
  void setHidden(bool hidden);
  bool isHidden() const;
  // Hidden itself, or inside a hidden or transparent ancestor, or not in a window.
  bool isShownOnScreen() const;
  // Runs `work` once on the main queue after the next frame that draws this
  // view's window. False, and `work` is dropped, when the view is not in a
  // shown window.
  bool afterNextFrame(std::function<void()> work);
  void setUserInteractionEnabled(bool enabled);
  bool isUserInteractionEnabled() const { return interactionEnabled_; }
  // Draws the view (and its children) mirrored left to right.
  void setMirroredHorizontally(bool mirrored);
  // Forces a writing direction for this view and its children.
  void setRightToLeft(std::optional<bool> rtl);
  bool isRightToLeft() const;

  // A leaf view's own size changed (text, font, image...): its size
  // constraints in the superview follow.
  void invalidateIntrinsicContentSize();

  // Taps. Every tap action runs, in order, when the view is clicked or tapped.
  void addTapAction(std::function<void()> action);
  // Test driver: acts as a tap on the view would (nothing when it cannot be tapped).
  virtual bool performTap();

  // Size as laid out (0 before the first layout).
  Size size() const;
  double width() const { return size().width; }
  double height() const { return size().height; }
  // Position of this view's origin in another view's coordinates.
  std::optional<std::pair<double, double>> originIn(const View& other) const;

  int tag = 0;
  std::string accessibilityIdentifier;

 protected:
  // Wraps a gtkmm widget that this view owns and deletes.
  explicit View(Gtk::Widget* owned);
  // Extra CSS declarations of a subclass (text colour, font, ...).
  virtual std::string styleDeclarations() const { return {}; }
  // Re-applies the CSS of this view after a property change.
  void restyle();
  Gtk::Widget* widgetPointer() const { return widget_; }

 private:
  friend class ConstraintMaker;
  friend class ContainerWidget;
  struct Hosted {};
  View(GtkWidget* hosted, Hosted);
  void attachIdentity();
  // A container with a plain square fill draws it itself, so that it can
  // leave out what its content covers; other fills are the style's.
  bool drawsOwnFill() const;
  void reinstallConstraints();

  Gtk::Widget* widget_ = nullptr;
  bool ownsCxxWidget_ = false;
  GtkWidget* hostedRef_ = nullptr;
  bool container_ = false;
  LayoutMode mode_ = LayoutMode::Constraints;
  LayoutHandler layoutHandler_;
  SizeHandler sizeHandler_;
  std::optional<Rect> frame_;
  bool inLayout_ = false;
  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<void*> constraints_;  // GtkConstraint*, held with a reference

  std::optional<Color> background_;
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  Color borderColor_;
  std::string shadowCss_;
  double alpha_ = 1;
  bool interactionEnabled_ = true;
  bool mirrored_ = false;
  std::string styleClass_;
  std::vector<std::function<void()>> tapActions_;
  bool tapGestureInstalled_ = false;
  bool drawsFocusRing_ = false;
};

}  // namespace ui
