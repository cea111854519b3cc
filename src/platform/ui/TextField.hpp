#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Font.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

namespace Gtk {
class Text;
}

namespace ui {

class TextField;

// A range of a field's text in UTF-16 code units, as the screens' rules count.
struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;
  bool operator==(const TextRange&) const = default;
};

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  // Asked before every edit (typing, paste, deletion): the range of the
  // current text that would be replaced and what replaces it. False refuses
  // the edit whole.
  virtual bool textFieldShouldChangeCharactersIn(TextField& /*field*/, TextRange /*range*/,
                                                 const std::string& /*replacement*/) {
    return true;
  }
  // The return key; the answer is only advisory.
  virtual bool textFieldShouldReturn(TextField& /*field*/) { return true; }
};

// NumberPad takes the digits 0-9 only: any other text typed or pasted is refused.
enum class KeyboardType { Default, NumberPad };
enum class ReturnKeyType { Default, Go, Done };

// A one-line text field. Every edit, whatever its source, passes the
// delegate's should-change first; edits made by the user raise editing-changed,
// text set in code does not.
class TextField : public View {
 public:
  TextField();
  ~TextField() override;

  std::string text() const;
  void setText(const std::string& text);
  void setPlaceholder(const std::string& placeholder);
  void setFont(const Font& font);
  void setTextColor(Color color);
  void setTintColor(Color color);
  void setTextAlignment(TextAlignment alignment);
  void setSecureTextEntry(bool secure);
  bool isSecureTextEntry() const;
  void setKeyboardType(KeyboardType type);
  KeyboardType keyboardType() const { return keyboardType_; }
  void setAutocorrectionEnabled(bool enabled);
  ReturnKeyType returnKeyType = ReturnKeyType::Default;

  std::weak_ptr<TextFieldDelegate> delegate;
  // Runs after each edit the user makes.
  void addEditingChangedAction(std::function<void()> action);

  // Takes the keyboard focus, the caret after the text and nothing selected;
  // a field not yet on screen takes it once shown.
  bool becomeFirstResponder();
  bool resignFirstResponder();
  bool isFirstResponder() const;

  // The backspace key. The standard behaviour removes the character before
  // the cursor (or the selection); an override may do something else, and
  // is called even when the field is empty.
  virtual void deleteBackward();

  // Test drivers, through the same edit path as the keyboard.
  // Types each character in turn, as key presses would.
  void typeText(const std::string& text);
  // Enters the whole text in one edit, as an input method or the emoji
  // picker commits it.
  void commitText(const std::string& text);
  // Pastes through the clipboard; the edit lands on a later main-loop turn.
  void paste(const std::string& text);
  void pressBackspace();
  void pressReturn();
  // Puts the cursor after `characters` characters (code points).
  void setCursorPosition(int characters);
  void selectAll();
  // Selects the characters (code points) from `start` up to `end`.
  void select(int start, int end);

 protected:
  std::string styleDeclarations() const override;

 private:
  static void onInsertText(void* editable, const char* text, int length, int* position, void* self);
  static void onDeleteText(void* editable, int start, int end, void* self);
  static void onChanged(void* editable, void* self);
  static void onBackspace(void* text, void* self);
  static void onActivate(void* text, void* self);
  static void afterDeletion(void* text, void* self);
  Gtk::Text& entry() const;
  bool ask(TextRange range, const std::string& replacement);
  TextRange utf16Range(int start, int end) const;
  // A replacement of the selection arrives as a deletion then an insertion;
  // the deletion waits here so that the two are asked as one edit.
  void holdDeletion(int start, int end);
  // Asks about the held deletion alone; true when it was made.
  bool settleHeldDeletion();
  void dropHeldDeletion();

  std::vector<unsigned long> handlers_;
  std::vector<std::function<void()>> changedActions_;
  Font font_ = Font::system(17);
  Color textColor_ = Color::label();
  std::optional<Color> tint_;
  KeyboardType keyboardType_ = KeyboardType::Default;
  bool settingText_ = false;
  bool standardBackspace_ = false;
  // Set while the field applies an edit it has already asked about.
  bool applyingAsked_ = false;
  bool quietChange_ = false;
  std::optional<std::pair<int, int>> heldDeletion_;
  unsigned heldDeletionIdle_ = 0;
  bool wantsFocus_ = false;
  unsigned long mapHandler_ = 0;
};

}  // namespace ui
