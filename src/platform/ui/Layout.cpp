/*
 * Fills in ConstraintItem's relations and ConstraintMaker's shorthands. Each relate form clears
 * the other two kinds of right-hand side, so the last relation called on an item wins.
 */
#include "platform/ui/Layout.hpp"

#include "platform/ui/View.hpp"

namespace ui {

// The other view's anchor takes this item's own attribute.
ConstraintItem& ConstraintItem::equalTo(const View& other) { return equalTo(Anchor{&other, attribute_}); }
ConstraintItem& ConstraintItem::greaterThanOrEqualTo(const View& other) {
  return greaterThanOrEqualTo(Anchor{&other, attribute_});
}
ConstraintItem& ConstraintItem::lessThanOrEqualTo(const View& other) {
  return lessThanOrEqualTo(Anchor{&other, attribute_});
}
ConstraintItem& ConstraintItem::equalToSuperview() { return relateToSuperview(Relation::Equal); }
ConstraintItem& ConstraintItem::greaterThanOrEqualToSuperview() { return relateToSuperview(Relation::GreaterOrEqual); }
ConstraintItem& ConstraintItem::lessThanOrEqualToSuperview() { return relateToSuperview(Relation::LessOrEqual); }

ConstraintItem& ConstraintItem::relate(Relation relation, Anchor other) {
  relation_ = relation;
  other_ = other;
  toSuperview_ = false;
  return *this;
}

// The constant goes into constant_, so a later offset() replaces it: equalTo(5).offset(3) ends at
// 3.
ConstraintItem& ConstraintItem::relate(Relation relation, double constant) {
  relation_ = relation;
  other_.reset();
  toSuperview_ = false;
  constant_ = constant;
  return *this;
}

// constant_ is kept here, so offset() may come before or after.
ConstraintItem& ConstraintItem::relateToSuperview(Relation relation) {
  relation_ = relation;
  other_.reset();
  toSuperview_ = true;
  return *this;
}

// Bottom and trailing take the negated inset: inset 8 gives top +8, bottom -8, leading +8,
// trailing -8.
void ConstraintMaker::edgesEqualToSuperview(double inset) {
  top().equalToSuperview().offset(inset);
  bottom().equalToSuperview().offset(-inset);
  leading().equalToSuperview().offset(inset);
  trailing().equalToSuperview().offset(-inset);
}

void ConstraintMaker::centerEqualToSuperview() {
  centerX().equalToSuperview();
  centerY().equalToSuperview();
}

void ConstraintMaker::size(double w, double h) {
  width().equalTo(w);
  height().equalTo(h);
}

}  // namespace ui
