#pragma once

// A screen built in three passes once its view has loaded: add the subviews,
// constrain them, then give them their content and actions.
class Layoutable {
 public:
  virtual ~Layoutable() = default;
  virtual void addSubviews() = 0;
  virtual void setupConstraints() = 0;
  virtual void configureViews() = 0;
};
