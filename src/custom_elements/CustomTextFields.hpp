#pragma once
#include <memory>

#include "platform/ui/TextField.hpp"

// Told of a backspace in one of the PIN boxes, by the box's tag.
class CustomTextFieldsDelegate {
 public:
  virtual ~CustomTextFieldsDelegate() = default;
  virtual void didDeleteBackward(int tag) = 0;
};

// One PIN box: a centred 32-point character. Backspace never deletes by
// itself; it only tells the delegate, even when the box is empty.
class CustomTextFields : public ui::TextField {
 public:
  CustomTextFields();

  void deleteBackward() override;

  std::weak_ptr<CustomTextFieldsDelegate> mydelegate;
};
