#include "platform/ui/View.hpp"

#include <gtkmm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <unordered_map>

#include "platform/dispatch/MainQueue.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/StyleSheet.hpp"

namespace ui {

namespace {

const char* const kViewKey = "brindlecove-view";
// A leaf's own size counts like GTK's own measuring weighs it (medium):
// any constraint of the screens' own, even a low-priority one, overrides it.
constexpr int kNaturalSizePriority = 1;
constexpr int kTextSizePriority = 500;

// GTK's constraint layout answers a measure with the minimum it solves for
// and, as natural size, whatever the solver last held (zero before the
// first allocation), which can be less than the minimum. Every container's
// layout is this thin subclass, whose natural size is never below its minimum.
GtkLayoutManagerClass* gConstraintLayoutClass = nullptr;

void measureAtLeastMinimum(GtkLayoutManager* manager, GtkWidget* widget, GtkOrientation orientation, int forSize,
                           int* minimum, int* natural, int* minimumBaseline, int* naturalBaseline) {
  int min = 0, nat = 0;
  gConstraintLayoutClass->measure(manager, widget, orientation, forSize, &min, &nat, minimumBaseline, naturalBaseline);
  if (minimum) *minimum = min;
  if (natural) *natural = std::max(min, nat);
}

void checkLeafSizes(GtkWidget* container);

void allocateAfterCheck(GtkLayoutManager* manager, GtkWidget* widget, int width, int height, int baseline) {
  gConstraintLayoutClass->allocate(manager, widget, width, height, baseline);
  checkLeafSizes(widget);
}

Glib::RefPtr<Gtk::LayoutManager> makeConstraintLayout() {
  static const GType type = [] {
    GTypeQuery query;
    g_type_query(GTK_TYPE_CONSTRAINT_LAYOUT, &query);
    return g_type_register_static_simple(
        GTK_TYPE_CONSTRAINT_LAYOUT, "BrindlecoveConstraintLayout", query.class_size,
        [](gpointer klass, gpointer) {
          gConstraintLayoutClass = GTK_LAYOUT_MANAGER_CLASS(g_type_class_peek_parent(klass));
          GTK_LAYOUT_MANAGER_CLASS(klass)->measure = measureAtLeastMinimum;
          GTK_LAYOUT_MANAGER_CLASS(klass)->allocate = allocateAfterCheck;
        },
        query.instance_size, nullptr, GTypeFlags(0));
  }();
  if (type == G_TYPE_INVALID) return Gtk::ConstraintLayout::create();
  return Glib::wrap(GTK_LAYOUT_MANAGER(g_object_new(type, nullptr)));
}

}  // namespace

// The widget of a plain View: children placed by a constraint layout, or by
// the frames the view's layout handler sets.
//
// GTK's constraint layout weighs its children's own sizes only while
// measuring, not while allocating, so a label pinned by one edge would get
// whatever width the solver last left it. Each leaf child therefore gets
// constraints for its own size: never below its minimum, and its natural
// size unless the screen's own constraints say otherwise.
class ContainerWidget : public Gtk::Widget {
 public:
  explicit ContainerWidget(LayoutMode mode) : Glib::ObjectBase("BrindlecoveView") {
    // Without a layout manager GTK asks the widget itself (the vfuncs below).
    if (mode == LayoutMode::Constraints) set_layout_manager(makeConstraintLayout());
    set_name("view");
  }
  ~ContainerWidget() override {
    pendingCheck_.disconnect();
    for (auto& [child, entry] : intrinsic_) release(entry);
    while (auto* child = get_first_child()) child->unparent();
  }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH; }

  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override {
    minimumBaseline = naturalBaseline = -1;
    minimum = natural = 0;
    const bool horizontal = orientation == Gtk::Orientation::HORIZONTAL;
    auto* view = View::fromWidget(this);
    if (view && view->sizeHandler_) {
      const Size size = view->sizeHandler_(horizontal ? -1.0 : static_cast<double>(forSize));
      minimum = natural = std::max(0, static_cast<int>(std::ceil(horizontal ? size.width : size.height)));
      return;
    }
    for (auto* child = get_first_child(); child; child = child->get_next_sibling()) {
      if (!child->should_layout()) continue;
      int childMinimum = 0, childNatural = 0, b1 = 0, b2 = 0;
      child->measure(orientation, forSize, childMinimum, childNatural, b1, b2);
      minimum = std::max(minimum, childMinimum);
      natural = std::max(natural, childNatural);
    }
  }

  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
    auto* view = View::fromWidget(this);
    // The fill, unless what it holds hides all of it (a screen over the
    // navigation's own fill): a frame then paints those pixels once.
    if (view && view->drawsOwnFill() && !coveredOpaquely(*this)) {
      GdkRGBA colour;
      // A clear fill draws nothing.
      if (gdk_rgba_parse(&colour, view->background_->css().c_str()) && colour.alpha > 0) {
        const graphene_rect_t box =
            GRAPHENE_RECT_INIT(0, 0, static_cast<float>(get_width()), static_cast<float>(get_height()));
        gtk_snapshot_append_color(snapshot->gobj(), &colour, &box);
      }
    }
    Gtk::Widget::snapshot_vfunc(snapshot);
    if (!view) return;
    if (view->drawsFocusRing_ && showsFocus(*this)) {
      snapshotFocusRing(*view, snapshot->gobj());
      return;
    }
    // A text field has no frame of its own: the box it sits in (a PIN box,
    // a title's rounded field) shows the ring; a bare field, its own edge.
    for (auto* child = get_first_child(); child; child = child->get_next_sibling()) {
      if (!GTK_IS_TEXT(child->gobj()) || !child->get_visible() || !showsFocus(*child)) continue;
      graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(get_width()), static_cast<float>(get_height()));
      float radius = static_cast<float>(view->cornerRadius());
      if (!view->backgroundColor()) {
        if (!gtk_widget_compute_bounds(child->gobj(), gobj(), &bounds)) continue;
        radius = 0;
      }
      appendFocusRing(snapshot->gobj(), bounds, radius);
    }
  }

  // Whether a child drawn over the whole of `widget` paints every pixel of
  // it opaquely: a view with an opaque fill, or something holding one.
  static bool coveredOpaquely(const Gtk::Widget& constWidget) {
    auto& widget = const_cast<Gtk::Widget&>(constWidget);
    const float width = static_cast<float>(widget.get_width()), height = static_cast<float>(widget.get_height());
    // A page sliding in or out leaves part of the stack to what lies below.
    if (GTK_IS_STACK(widget.gobj()) && gtk_stack_get_transition_running(GTK_STACK(widget.gobj()))) return false;
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) {
      if (!child->get_mapped() || child->get_opacity() < 1) continue;
      graphene_rect_t bounds;
      if (!gtk_widget_compute_bounds(child->gobj(), widget.gobj(), &bounds)) continue;
      if (bounds.origin.x > 0 || bounds.origin.y > 0 || bounds.origin.x + bounds.size.width < width ||
          bounds.origin.y + bounds.size.height < height)
        continue;
      const auto* view = View::fromWidget(child);
      if (view && view->drawsOwnFill() && view->background_->alpha >= 1) return true;
      if (coveredOpaquely(*child)) return true;
    }
    return false;
  }

  static bool showsFocus(const Gtk::Widget& widget) {
    const auto flags = widget.get_state_flags();
    return (flags & Gtk::StateFlags::FOCUS_VISIBLE) == Gtk::StateFlags::FOCUS_VISIBLE &&
           (flags & Gtk::StateFlags::FOCUSED) == Gtk::StateFlags::FOCUSED;
  }

  static void appendFocusRing(GtkSnapshot* snapshot, const graphene_rect_t& box, float radius) {
    const float ring = static_cast<float>(StyleSheet::kFocusRingWidth);
    radius = std::min({radius, box.size.width / 2, box.size.height / 2});
    GskRoundedRect outline;
    gsk_rounded_rect_init_from_rect(&outline, &box, radius);
    const float widths[4] = {ring, ring, ring, ring};
    const GdkRGBA colour = {StyleSheet::kFocusRingRed / 255.0f, StyleSheet::kFocusRingGreen / 255.0f,
                            StyleSheet::kFocusRingBlue / 255.0f, 1.0f};
    const GdkRGBA colours[4] = {colour, colour, colour, colour};
    gtk_snapshot_append_border(snapshot, &outline, widths, colours);
  }

  // The ring follows what the view shows: a child that fills the view (a
  // cell's rounded panel) gives the ring its corners, drawn on its edge; a
  // few parts in a larger box (a back control's chevron and text) get a
  // ring drawn closely around them.
  void snapshotFocusRing(const View& view, GtkSnapshot* snapshot) {
    const float width = static_cast<float>(get_width()), height = static_cast<float>(get_height());
    if (width <= 0 || height <= 0) return;
    graphene_rect_t shown = GRAPHENE_RECT_INIT(0, 0, 0, 0);
    bool any = false;
    float radius = static_cast<float>(view.cornerRadius());
    for (auto* child = get_first_child(); child; child = child->get_next_sibling()) {
      if (!child->get_visible() || !child->should_layout()) continue;
      graphene_rect_t bounds;
      if (!gtk_widget_compute_bounds(child->gobj(), gobj(), &bounds) || bounds.size.width <= 0 ||
          bounds.size.height <= 0)
        continue;
      if (auto* part = View::fromWidget(child); part && bounds.size.width >= width - 1 && bounds.size.height >= height - 1)
        radius = std::max(radius, static_cast<float>(part->cornerRadius()));
      if (!any) shown = bounds;
      else graphene_rect_union(&shown, &bounds, &shown);
      any = true;
    }
    const float ring = static_cast<float>(StyleSheet::kFocusRingWidth);
    graphene_rect_t box = GRAPHENE_RECT_INIT(0, 0, width, height);
    // A view with a fill of its own is its own shape.
    if (any && !view.backgroundColor() && (shown.size.width < width - 1 || shown.size.height < height - 1)) {
      // Around the parts, a point clear of them where the view has room
      // (within it: a view at the window's edge would lose its ring there).
      graphene_rect_t around = shown;
      graphene_rect_inset(&around, -(ring + 1), -(ring + 1));
      graphene_rect_intersection(&around, &box, &box);
      radius = std::max(radius, 6.0f);
    }
    appendFocusRing(snapshot, box, radius);
  }

  void size_allocate_vfunc(int width, int height, int) override {
    auto* view = View::fromWidget(this);
    if (view && view->layoutHandler_) {
      view->inLayout_ = true;
      view->layoutHandler_(Size{static_cast<double>(width), static_cast<double>(height)});
      view->inLayout_ = false;
    }
    const bool rtl = get_direction() == Gtk::TextDirection::RTL;
    for (auto* child = get_first_child(); child; child = child->get_next_sibling()) {
      if (!child->should_layout()) continue;
      auto* childView = View::fromWidget(child);
      Rect f{0, 0, static_cast<double>(width), static_cast<double>(height)};
      if (childView && childView->frame_) f = *childView->frame_;
      if (rtl) f.x = width - f.x - f.width;
      const int w = std::max(0, static_cast<int>(std::lround(f.width)));
      const int h = std::max(0, static_cast<int>(std::lround(f.height)));
      // GTK wants every child measured before it is placed; at the width it
      // gets, which is also what a wrapping label breaks its lines at.
      int m = 0, n = 0, b1 = 0, b2 = 0;
      child->measure(Gtk::Orientation::HORIZONTAL, -1, m, n, b1, b2);
      child->measure(Gtk::Orientation::VERTICAL, w, m, n, b1, b2);
      child->size_allocate(Gtk::Allocation(static_cast<int>(std::lround(f.x)), static_cast<int>(std::lround(f.y)), w, h),
                           -1);
    }
  }

 public:
  GtkConstraintLayout* layout() { return GTK_CONSTRAINT_LAYOUT(gtk_widget_get_layout_manager(gobj())); }

  // Re-measures a leaf child; true when its size constraints had to change
  // while some were not attached yet (the caller then reinstalls everything).
  static void measureLeaf(GtkWidget* child, GtkRequisition& min, GtkRequisition& nat) {
    gtk_widget_get_preferred_size(child, &min, &nat);
    // Wrapping text: its height at the width it has now (GTK's answer for
    // no width in particular was kept from before it had one).
    if (GTK_IS_LABEL(child) && gtk_label_get_wrap(GTK_LABEL(child))) {
      if (gtk_widget_get_width(child) > 0)
        gtk_widget_measure(child, GTK_ORIENTATION_VERTICAL, gtk_widget_get_width(child), &min.height, &nat.height,
                           nullptr, nullptr);
      // It breaks its lines at any width it is given.
      min.width = 0;
    }
  }

  bool refreshIntrinsic(GtkWidget* child) {
    GtkRequisition min, nat;
    measureLeaf(child, min, nat);
    auto& entry = intrinsic_[child];
    if (entry.minWidth == min.width && entry.natWidth == nat.width && entry.minHeight == min.height &&
        entry.natHeight == nat.height)
      return false;
    bool attached = true;
    for (auto* c : entry.constraints) attached = attached && gtk_constraint_is_attached(c);
    if (attached) {
      for (auto* c : entry.constraints) gtk_constraint_layout_remove_constraint(layout(), c);
    }
    release(entry);
    entry = Intrinsic{min.width, nat.width, min.height, nat.height, {}};
    auto make = [&](GtkConstraintAttribute attribute, GtkConstraintRelation relation, int value, int strength) {
      entry.constraints.push_back(
          gtk_constraint_new_constant(GTK_CONSTRAINT_TARGET(child), attribute, relation, value, strength));
    };
    const int required = GTK_CONSTRAINT_STRENGTH_REQUIRED;
    // Text keeps its own size against all but a screen's required or
    // high-priority constraints (a low-priority wish would stretch a title or
    // squeeze it to "…").
    const int natural = (GTK_IS_LABEL(child) ? kTextSizePriority : kNaturalSizePriority) * 1000;
    make(GTK_CONSTRAINT_ATTRIBUTE_WIDTH, GTK_CONSTRAINT_RELATION_GE, min.width, required);
    make(GTK_CONSTRAINT_ATTRIBUTE_HEIGHT, GTK_CONSTRAINT_RELATION_GE, min.height, required);
    // A scrolling view has no size of its own: it takes the room it is given.
    if (!GTK_IS_SCROLLED_WINDOW(child)) {
      make(GTK_CONSTRAINT_ATTRIBUTE_WIDTH, GTK_CONSTRAINT_RELATION_EQ, nat.width, natural);
      // One line of text is exactly one line tall.
      const bool oneLine = GTK_IS_LABEL(child) && !gtk_label_get_wrap(GTK_LABEL(child));
      make(GTK_CONSTRAINT_ATTRIBUTE_HEIGHT, GTK_CONSTRAINT_RELATION_EQ, nat.height, oneLine ? required : natural);
    }
    if (!attached) return true;
    for (auto* c : entry.constraints) gtk_constraint_layout_add_constraint(layout(), GTK_CONSTRAINT(g_object_ref(c)));
    return false;
  }

  // A leaf's size can change without a word to us (its style arrives after
  // it was added, say); GTK has measured it afresh for this layout pass, so
  // compare, and let the next pass use the new size.
  void checkLeafSizes() {
    bool stale = false;
    for (auto& [child, entry] : intrinsic_) {
      if (!gtk_widget_get_visible(child)) continue;
      GtkRequisition min, nat;
      measureLeaf(child, min, nat);
      if (entry.minWidth != min.width || entry.natWidth != nat.width || entry.minHeight != min.height ||
          entry.natHeight != nat.height)
        stale = true;
    }
    if (!stale || pendingCheck_.connected()) return;
    pendingCheck_ = Glib::signal_idle().connect([this] {
      std::vector<GtkWidget*> children;
      for (auto& [child, entry] : intrinsic_) children.push_back(child);
      for (auto* child : children) {
        if (auto* view = View::fromWidget(Glib::wrap(child))) view->invalidateIntrinsicContentSize();
      }
      return false;
    });
  }

  void forget(GtkWidget* child) {
    auto it = intrinsic_.find(child);
    if (it == intrinsic_.end()) return;
    release(it->second);
    intrinsic_.erase(it);
  }

  // After the layout dropped every constraint: put the size ones back.
  void reinstallIntrinsic() {
    for (auto& [child, entry] : intrinsic_) {
      for (auto* c : entry.constraints) gtk_constraint_layout_add_constraint(layout(), GTK_CONSTRAINT(g_object_ref(c)));
    }
  }

 private:
  struct Intrinsic {
    int minWidth = -1, natWidth = -1, minHeight = -1, natHeight = -1;
    std::vector<GtkConstraint*> constraints;
  };
  static void release(Intrinsic& entry) {
    for (auto* c : entry.constraints) g_object_unref(c);
    entry.constraints.clear();
  }

  std::map<GtkWidget*, Intrinsic> intrinsic_;
  sigc::connection pendingCheck_;
};

namespace {

void checkLeafSizes(GtkWidget* container) {
  if (auto* widget = dynamic_cast<ContainerWidget*>(Glib::wrap(container))) widget->checkLeafSizes();
}

ContainerWidget* containerOf(View* view) {
  return view && view->isContainer() ? static_cast<ContainerWidget*>(&view->widget()) : nullptr;
}

Gtk::Constraint::Attribute gtkAttribute(Attribute attribute) {
  using A = Gtk::Constraint::Attribute;
  switch (attribute) {
    case Attribute::None: return A::NONE;
    case Attribute::Left: return A::LEFT;
    case Attribute::Right: return A::RIGHT;
    case Attribute::Top: return A::TOP;
    case Attribute::Bottom: return A::BOTTOM;
    case Attribute::Leading: return A::START;
    case Attribute::Trailing: return A::END;
    case Attribute::Width: return A::WIDTH;
    case Attribute::Height: return A::HEIGHT;
    case Attribute::CenterX: return A::CENTER_X;
    case Attribute::CenterY: return A::CENTER_Y;
  }
  return A::NONE;
}

Gtk::Constraint::Relation gtkRelation(Relation relation) {
  switch (relation) {
    case Relation::LessOrEqual: return Gtk::Constraint::Relation::LE;
    case Relation::Equal: return Gtk::Constraint::Relation::EQ;
    case Relation::GreaterOrEqual: return Gtk::Constraint::Relation::GE;
  }
  return Gtk::Constraint::Relation::EQ;
}

int gtkStrength(int priority) {
  if (priority >= kPriorityRequired) return static_cast<int>(Gtk::Constraint::Strength::REQUIRED);
  // Below required, keep the screens' order of priorities, all under STRONG.
  return priority * 1000;
}

bool isHorizontalEdge(Attribute a) { return a == Attribute::Leading || a == Attribute::Trailing; }

}  // namespace

View::View() : View(LayoutMode::Constraints) {}

View::View(LayoutMode mode) : View(new ContainerWidget(mode)) {
  container_ = true;
  mode_ = mode;
}

void View::setLayoutHandler(LayoutHandler handler) {
  layoutHandler_ = std::move(handler);
  widget_->queue_allocate();
}

void View::setSizeHandler(SizeHandler handler) {
  sizeHandler_ = std::move(handler);
  widget_->queue_resize();
}

void View::setFrame(Rect frame) {
  if (frame_ == frame) return;
  frame_ = frame;
  // Set from the superview's own layout pass, it is placed right after.
  if (superview_ && !superview_->inLayout_) superview_->widget_->queue_allocate();
}

Size View::preferredSize(double forWidth) const {
  int minimumWidth = 0, naturalWidth = 0, minimumHeight = 0, naturalHeight = 0, b1 = 0, b2 = 0;
  widget_->measure(Gtk::Orientation::HORIZONTAL, -1, minimumWidth, naturalWidth, b1, b2);
  const int across = forWidth >= 0 ? static_cast<int>(std::floor(forWidth)) : naturalWidth;
  widget_->measure(Gtk::Orientation::VERTICAL, std::max(across, minimumWidth), minimumHeight, naturalHeight, b1, b2);
  return {static_cast<double>(forWidth >= 0 ? across : naturalWidth), static_cast<double>(naturalHeight)};
}

View::View(Gtk::Widget* owned) : widget_(owned), ownsCxxWidget_(true) { attachIdentity(); }

View::View(GtkWidget* hosted, Hosted) : hostedRef_(GTK_WIDGET(g_object_ref_sink(hosted))) {
  widget_ = Glib::wrap(hostedRef_);
  attachIdentity();
}

std::shared_ptr<View> View::hosting(GtkWidget* widget) {
  return std::shared_ptr<View>(new View(widget, Hosted{}));
}

void View::attachIdentity() {
  g_object_set_data(G_OBJECT(widget_->gobj()), kViewKey, this);
  // Styles are final once the widget is realised; its size may have changed.
  widget_->signal_realize().connect([this] { invalidateIntrinsicContentSize(); });
}

View* View::fromWidget(const Gtk::Widget* widget) {
  if (!widget) return nullptr;
  return static_cast<View*>(g_object_get_data(G_OBJECT(const_cast<GtkWidget*>(widget->gobj())), kViewKey));
}

View::~View() {
  for (void* c : constraints_) g_object_unref(c);
  constraints_.clear();
  // At exit GTK may have destroyed the widget already (the window went first).
  const bool widgetAlive = widget_ && widget_->gobj();
  if (widgetAlive) g_object_set_data(G_OBJECT(widget_->gobj()), kViewKey, nullptr);
  for (auto& child : subviews_) {
    child->superview_ = nullptr;
    if (child->widget_->gobj()) child->widget_->unparent();
  }
  if (widgetAlive && widget_->get_parent()) {
    // Our widget may sit in a stack, overlay or window: leave it cleanly.
    if (auto* window = dynamic_cast<Gtk::Window*>(widget_->get_parent())) window->unset_child();
    else if (auto* stack = dynamic_cast<Gtk::Stack*>(widget_->get_parent())) stack->remove(*widget_);
    else if (auto* overlay = dynamic_cast<Gtk::Overlay*>(widget_->get_parent())) overlay->remove_overlay(*widget_);
    else if (auto* revealer = dynamic_cast<Gtk::Revealer*>(widget_->get_parent())) revealer->unset_child();
    else widget_->unparent();
  }
  if (ownsCxxWidget_) delete widget_;
  if (hostedRef_) g_object_unref(hostedRef_);
}

void View::addSubview(const std::shared_ptr<View>& child) {
  if (!container_) {
    std::fprintf(stderr, "ui::View: addSubview on a view that holds no subviews\n");
    return;
  }
  if (!child || child.get() == this) return;
  if (child->superview_ == this) return;
  child->removeFromSuperview();
  child->widget_->set_parent(*widget_);
  child->superview_ = this;
  subviews_.push_back(child);
  child->invalidateIntrinsicContentSize();
}

void View::invalidateIntrinsicContentSize() {
  auto* container = containerOf(superview_);
  if (!container || container_ || !widget_->get_visible()) return;
  // A frames container measures its subviews at each layout.
  if (superview_->mode_ == LayoutMode::Frames) return;
  if (container->refreshIntrinsic(widget_->gobj())) superview_->reinstallConstraints();
}

void View::removeFromSuperview() {
  View* parent = superview_;
  if (!parent) return;
  auto self = shared_from_this();  // keep alive until done
  for (void* c : constraints_) g_object_unref(c);
  constraints_.clear();
  if (auto* container = containerOf(parent)) container->forget(widget_->gobj());
  widget_->unparent();
  superview_ = nullptr;
  std::erase_if(parent->subviews_, [&](const auto& v) { return v.get() == this; });
  if (parent->mode_ == LayoutMode::Constraints) parent->reinstallConstraints();
}

void View::reinstallConstraints() {
  // GTK only removes constraints that are attached to a solver, which they
  // are not until the widget is in a window; so rebuild the whole set.
  auto* layout = GTK_CONSTRAINT_LAYOUT(gtk_widget_get_layout_manager(widget_->gobj()));
  gtk_constraint_layout_remove_all_constraints(layout);
  containerOf(this)->reinstallIntrinsic();
  auto isHere = [this](GtkConstraintTarget* target) {
    if (!target) return true;
    auto* w = GTK_WIDGET(target);
    return w == widget_->gobj() || gtk_widget_get_parent(w) == widget_->gobj();
  };
  for (auto& child : subviews_) {
    for (void* c : child->constraints_) {
      auto* constraint = GTK_CONSTRAINT(c);
      if (!isHere(gtk_constraint_get_target(constraint)) || !isHere(gtk_constraint_get_source(constraint))) continue;
      gtk_constraint_layout_add_constraint(layout, GTK_CONSTRAINT(g_object_ref(constraint)));
    }
  }
}

void View::makeConstraints(const std::function<void(ConstraintMaker&)>& build) {
  ConstraintMaker maker(*this);
  build(maker);
  if (!superview_) {
    std::fprintf(stderr, "ui::View: constraints made before the view was added to a superview\n");
    return;
  }
  if (superview_->mode_ == LayoutMode::Frames) {
    std::fprintf(stderr, "ui::View: constraints in a container laid out by frames are ignored\n");
    return;
  }
  auto* layout = GTK_CONSTRAINT_LAYOUT(gtk_widget_get_layout_manager(superview_->widget_->gobj()));
  const bool rtl = widget_->get_direction() == Gtk::TextDirection::RTL ||
                   (widget_->get_direction() == Gtk::TextDirection::NONE &&
                    Gtk::Widget::get_default_direction() == Gtk::TextDirection::RTL);
  for (const auto& item : maker.items()) {
    GtkConstraintTarget* source = nullptr;
    Attribute sourceAttribute = Attribute::None;
    if (item.toSuperview()) {
      sourceAttribute = item.attribute();
    } else if (auto other = item.other()) {
      sourceAttribute = other->attribute;
      if (other->view != superview_) {
        if (!other->view || other->view->superview_ != superview_) {
          std::fprintf(stderr, "ui::View: a constraint must relate siblings or the superview\n");
          continue;
        }
        source = GTK_CONSTRAINT_TARGET(other->view->widget_->gobj());
      }
    }
    double constant = item.constant();
    // Leading/trailing offsets keep their meaning in right-to-left layouts,
    // where those edges swap sides.
    if (rtl && isHorizontalEdge(item.attribute())) constant = -constant;
    GtkConstraint* constraint;
    if (sourceAttribute == Attribute::None) {
      constraint = gtk_constraint_new_constant(GTK_CONSTRAINT_TARGET(widget_->gobj()),
                                               static_cast<GtkConstraintAttribute>(gtkAttribute(item.attribute())),
                                               static_cast<GtkConstraintRelation>(gtkRelation(item.relation())),
                                               constant, gtkStrength(item.priorityValue()));
    } else {
      constraint = gtk_constraint_new(GTK_CONSTRAINT_TARGET(widget_->gobj()),
                                      static_cast<GtkConstraintAttribute>(gtkAttribute(item.attribute())),
                                      static_cast<GtkConstraintRelation>(gtkRelation(item.relation())), source,
                                      static_cast<GtkConstraintAttribute>(gtkAttribute(sourceAttribute)),
                                      item.multiplier(), constant, gtkStrength(item.priorityValue()));
    }
    // The layout takes one reference; the view keeps another to reinstall it.
    constraints_.push_back(g_object_ref(constraint));
    gtk_constraint_layout_add_constraint(layout, constraint);
  }
}

void View::remakeConstraints(const std::function<void(ConstraintMaker&)>& build) {
  for (void* c : constraints_) g_object_unref(c);
  constraints_.clear();
  if (superview_ && superview_->mode_ == LayoutMode::Constraints) superview_->reinstallConstraints();
  makeConstraints(build);
}

void View::setBackgroundColor(std::optional<Color> color) {
  background_ = color;
  restyle();
  if (drawsOwnFill()) widget_->queue_draw();
}

bool View::drawsOwnFill() const { return container_ && background_ && cornerRadius_ <= 0 && borderWidth_ <= 0; }

void View::setCornerRadius(double radius) {
  cornerRadius_ = radius;
  restyle();
}

void View::setBorder(double width, Color color) {
  borderWidth_ = width;
  borderColor_ = color;
  restyle();
}

void View::setShadow(Color color, double opacity, double radius, double offsetX, double offsetY) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "box-shadow: %.1fpx %.1fpx %.1fpx %s;", offsetX, offsetY, radius,
                color.withAlpha(color.alpha * opacity).css().c_str());
  shadowCss_ = opacity > 0 ? buffer : "";
  restyle();
}

void View::setClipsToBounds(bool clips) {
  widget_->set_overflow(clips ? Gtk::Overflow::HIDDEN : Gtk::Overflow::VISIBLE);
}

void View::setAlpha(double alpha) {
  alpha_ = alpha;
  widget_->set_opacity(alpha);
}

void View::setHidden(bool hidden) {
  widget_->set_visible(!hidden);
  if (!hidden) invalidateIntrinsicContentSize();
}
bool View::isHidden() const { return !widget_->get_visible(); }

bool View::isShownOnScreen() const {
  if (!widget_->get_mapped()) return false;
  for (const Gtk::Widget* w = widget_; w; w = w->get_parent()) {
    if (!w->get_visible() || w->get_opacity() <= 0.01) return false;
  }
  return true;
}

void View::setUserInteractionEnabled(bool enabled) {
  interactionEnabled_ = enabled;
  widget_->set_can_target(enabled);
}

void View::setMirroredHorizontally(bool mirrored) {
  mirrored_ = mirrored;
  restyle();
}

void View::setRightToLeft(std::optional<bool> rtl) {
  widget_->set_direction(!rtl ? Gtk::TextDirection::NONE : *rtl ? Gtk::TextDirection::RTL : Gtk::TextDirection::LTR);
}

bool View::isRightToLeft() const { return widget_->get_direction() == Gtk::TextDirection::RTL; }

void View::addTapAction(std::function<void()> action) {
  tapActions_.push_back(std::move(action));
  if (tapGestureInstalled_) return;
  tapGestureInstalled_ = true;
  auto gesture = Gtk::GestureClick::create();
  gesture->set_button(GDK_BUTTON_PRIMARY);
  gesture->signal_released().connect([this](int, double, double) { performTap(); });
  widget_->add_controller(gesture);
  // On a desktop a tap is also the activate key on the focused view.
  widget_->set_focusable(true);
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType) {
        switch (keyval) {
          case GDK_KEY_Return:
          case GDK_KEY_KP_Enter:
          case GDK_KEY_ISO_Enter:
          case GDK_KEY_space:
          case GDK_KEY_KP_Space: return performTap();
          default: return false;
        }
      },
      false);
  widget_->add_controller(keys);
  // ...and shows where the keyboard's focus is. A container draws the ring
  // around what it shows (see ContainerWidget); any other widget is its shape.
  if (!container_) {
    if (const auto ring = StyleSheet::focusRingClass(); !ring.empty()) widget_->add_css_class(ring);
    return;
  }
  drawsFocusRing_ = true;
  // Nothing in the widget's style follows the focus, so GTK would not draw it again by itself.
  widget_->signal_state_flags_changed().connect([this](Gtk::StateFlags before) {
    const auto visible = Gtk::StateFlags::FOCUS_VISIBLE | Gtk::StateFlags::FOCUSED;
    if ((before & visible) != (widget_->get_state_flags() & visible)) widget_->queue_draw();
  });
}

bool View::performTap() {
  if (!interactionEnabled_ || !widget_->get_sensitive() || tapActions_.empty()) return false;
  // Copy: an action may replace the list or close the screen.
  auto actions = tapActions_;
  auto keepAlive = weak_from_this().lock();
  for (auto& action : actions) {
    if (action) action();
  }
  return true;
}

Size View::size() const { return {static_cast<double>(widget_->get_width()), static_cast<double>(widget_->get_height())}; }

std::optional<std::pair<double, double>> View::originIn(const View& other) const {
  double x = 0, y = 0;
  if (!widget_->translate_coordinates(*other.widget_, 0, 0, x, y)) return std::nullopt;
  return std::pair{x, y};
}

void View::restyle() {
  std::ostringstream css;
  // The subclass's declarations first, so the view's own (shadow, radius...) win.
  css << styleDeclarations();
  if (background_ && !drawsOwnFill()) css << " background-color: " << background_->css() << "; background-image: none;";
  if (cornerRadius_ > 0) css << " border-radius: " << cornerRadius_ << "px;";
  if (borderWidth_ > 0) css << " border: " << borderWidth_ << "px solid " << borderColor_.css() << ";";
  css << " " << shadowCss_;
  if (mirrored_) css << " transform: scaleX(-1);";
  const std::string look = StyleSheet::classFor(css.str());
  if (look == styleClass_) return;
  if (!styleClass_.empty()) widget_->remove_css_class(styleClass_);
  if (!look.empty()) widget_->add_css_class(look);
  styleClass_ = look;
}

bool View::afterNextFrame(std::function<void()> work) {
  GtkWidget* w = widget_->gobj();
  GdkFrameClock* clock = gtk_widget_get_mapped(w) ? gtk_widget_get_frame_clock(w) : nullptr;
  if (!clock) return false;
  struct Pending {
    std::function<void()> work;
    gulong handler = 0;
  };
  auto* pending = new Pending{std::move(work)};
  pending->handler = g_signal_connect_data(
      clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* painted, gpointer data) {
        auto* once = static_cast<Pending*>(data);
        auto run = std::move(once->work);
        // Disconnecting frees `once`.
        g_signal_handler_disconnect(painted, once->handler);
        if (run) dispatch::MainQueue::async(std::move(run));
      }),
      pending, +[](gpointer data, GClosure*) { delete static_cast<Pending*>(data); }, GConnectFlags(0));
  gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
  return true;
}

}  // namespace ui
