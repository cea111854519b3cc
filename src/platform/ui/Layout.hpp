/*
 * Declares constraints: a ConstraintItem holds a view attribute, a relation and a right-hand side.
 * That side is another view's anchor, the superview's same attribute, or only a constant, with a
 * multiplier and a priority. ConstraintMaker gathers the items for one view, and each attribute
 * method adds a new item and returns it for chaining. The free functions build Anchor pairs of a
 * view and an attribute, and their shared_ptr forms forward to the View ones.
 */
#pragma once
#include <deque>
#include <memory>
#include <optional>

#include "platform/ui/Anchor.hpp"

namespace ui {

class View;

enum class Relation { LessOrEqual, Equal, GreaterOrEqual };

// Priorities as the screens write them: 1000 is required.
constexpr int kPriorityRequired = 1000;
// High and low are plain ints between the required value and 0; an item keeps required until
// priority() is called.
constexpr int kPriorityHigh = 750;
constexpr int kPriorityLow = 250;

// One constraint: view.attribute (relation) other.attribute * multiplier + constant.
class ConstraintItem {
 public:
  // An item with nothing chained reads as Equal, with no other anchor, not to the superview,
  // constant 0 and multiplier 1.
  explicit ConstraintItem(Attribute attribute) : attribute_(attribute) {}

  ConstraintItem& equalTo(Anchor other) { return relate(Relation::Equal, other); }
  ConstraintItem& equalTo(const View& other);  // the same attribute of another view
  // The shared_ptr overloads forward to the const View& ones and keep this item's attribute.
  ConstraintItem& equalTo(const std::shared_ptr<View>& other) { return equalTo(*other); }
  // With a constant only, other_ is empty and toSuperview_ is false.
  ConstraintItem& equalTo(double constant) { return relate(Relation::Equal, constant); }
  ConstraintItem& greaterThanOrEqualTo(Anchor other) { return relate(Relation::GreaterOrEqual, other); }
  ConstraintItem& greaterThanOrEqualTo(const View& other);
  ConstraintItem& greaterThanOrEqualTo(const std::shared_ptr<View>& other) { return greaterThanOrEqualTo(*other); }
  ConstraintItem& greaterThanOrEqualTo(double constant) { return relate(Relation::GreaterOrEqual, constant); }
  ConstraintItem& lessThanOrEqualTo(Anchor other) { return relate(Relation::LessOrEqual, other); }
  ConstraintItem& lessThanOrEqualTo(const View& other);
  ConstraintItem& lessThanOrEqualTo(const std::shared_ptr<View>& other) { return lessThanOrEqualTo(*other); }
  ConstraintItem& lessThanOrEqualTo(double constant) { return relate(Relation::LessOrEqual, constant); }
  // The same attribute of the superview (its safe area is its edges here).
  ConstraintItem& equalToSuperview();
  ConstraintItem& greaterThanOrEqualToSuperview();
  ConstraintItem& lessThanOrEqualToSuperview();

  // This replaces the constant rather than adding to it.
  ConstraintItem& offset(double constant) { constant_ = constant; return *this; }
  ConstraintItem& multipliedBy(double multiplier) { multiplier_ = multiplier; return *this; }
  ConstraintItem& priority(int priority) { priority_ = priority; return *this; }

  Attribute attribute() const { return attribute_; }
  Relation relation() const { return relation_; }
  // Empty both for constant and for superview relations; toSuperview() tells them apart.
  std::optional<Anchor> other() const { return other_; }
  bool toSuperview() const { return toSuperview_; }
  double constant() const { return constant_; }
  double multiplier() const { return multiplier_; }
  int priorityValue() const { return priority_; }

 private:
  ConstraintItem& relate(Relation relation, Anchor other);
  ConstraintItem& relate(Relation relation, double constant);
  ConstraintItem& relateToSuperview(Relation relation);

  Attribute attribute_;
  Relation relation_ = Relation::Equal;
  std::optional<Anchor> other_;
  bool toSuperview_ = false;
  double constant_ = 0;
  double multiplier_ = 1;
  int priority_ = kPriorityRequired;
};

// Collects the constraints of one view inside View::makeConstraints.
class ConstraintMaker {
 public:
  // Holds a reference to the view, so the maker must not outlive it.
  explicit ConstraintMaker(View& view) : view_(view) {}

  ConstraintItem& top() { return add(Attribute::Top); }
  ConstraintItem& bottom() { return add(Attribute::Bottom); }
  ConstraintItem& left() { return add(Attribute::Left); }
  ConstraintItem& right() { return add(Attribute::Right); }
  ConstraintItem& leading() { return add(Attribute::Leading); }
  ConstraintItem& trailing() { return add(Attribute::Trailing); }
  ConstraintItem& width() { return add(Attribute::Width); }
  ConstraintItem& height() { return add(Attribute::Height); }
  ConstraintItem& centerX() { return add(Attribute::CenterX); }
  ConstraintItem& centerY() { return add(Attribute::CenterY); }

  // Shorthands.
  void edgesEqualToSuperview(double inset = 0);
  void centerEqualToSuperview();
  void size(double width, double height);

  const std::deque<ConstraintItem>& items() const { return items_; }
  View& view() const { return view_; }

 private:
  // The deque keeps earlier items' references valid when more are added, so a chain on one item
  // survives later top() or width() calls.
  ConstraintItem& add(Attribute attribute) { return items_.emplace_back(attribute); }
  View& view_;
  std::deque<ConstraintItem> items_;
};

// Anchors of a view, for the "other" side of a constraint.
inline Anchor topOf(const View& v) { return {&v, Attribute::Top}; }
inline Anchor bottomOf(const View& v) { return {&v, Attribute::Bottom}; }
inline Anchor leftOf(const View& v) { return {&v, Attribute::Left}; }
inline Anchor rightOf(const View& v) { return {&v, Attribute::Right}; }
inline Anchor leadingOf(const View& v) { return {&v, Attribute::Leading}; }
inline Anchor trailingOf(const View& v) { return {&v, Attribute::Trailing}; }
inline Anchor widthOf(const View& v) { return {&v, Attribute::Width}; }
inline Anchor heightOf(const View& v) { return {&v, Attribute::Height}; }
inline Anchor centerXOf(const View& v) { return {&v, Attribute::CenterX}; }
inline Anchor centerYOf(const View& v) { return {&v, Attribute::CenterY}; }
// The static_cast means T must derive from View.
template <class T>
Anchor topOf(const std::shared_ptr<T>& v) { return topOf(static_cast<const View&>(*v)); }
template <class T>
Anchor bottomOf(const std::shared_ptr<T>& v) { return bottomOf(static_cast<const View&>(*v)); }
template <class T>
Anchor leftOf(const std::shared_ptr<T>& v) { return leftOf(static_cast<const View&>(*v)); }
template <class T>
Anchor rightOf(const std::shared_ptr<T>& v) { return rightOf(static_cast<const View&>(*v)); }
template <class T>
Anchor leadingOf(const std::shared_ptr<T>& v) { return leadingOf(static_cast<const View&>(*v)); }
template <class T>
Anchor trailingOf(const std::shared_ptr<T>& v) { return trailingOf(static_cast<const View&>(*v)); }
template <class T>
Anchor widthOf(const std::shared_ptr<T>& v) { return widthOf(static_cast<const View&>(*v)); }
template <class T>
Anchor heightOf(const std::shared_ptr<T>& v) { return heightOf(static_cast<const View&>(*v)); }
template <class T>
Anchor centerXOf(const std::shared_ptr<T>& v) { return centerXOf(static_cast<const View&>(*v)); }
template <class T>
Anchor centerYOf(const std::shared_ptr<T>& v) { return centerYOf(static_cast<const View&>(*v)); }

}  // namespace ui
