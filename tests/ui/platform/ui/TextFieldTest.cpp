/*
 * Drives a text field shown in a real window through typing, backspace, committed and pasted text,
 * focus changes and the return key, and checks what its delegate is asked. The fixture places each
 * field at a fixed frame, attaches one shared Recorder as its delegate and counts editing-changed
 * events, then waits for the window to settle before the test acts. Recorder logs each proposed
 * edit as a UTF-16 range plus its replacement and answers through an optional rule. Tests can
 * therefore refuse edits and confirm that neither the text nor the change count moves.
 */
#include "platform/ui/TextField.hpp"

#include <gtest/gtest.h>

#include "platform/ui/Layout.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Records every question and answers by a rule the test sets.
class Recorder : public ui::TextFieldDelegate {
 public:
  // One proposed edit: the range it would replace and the text to put there, kept in the order the
  // questions came.
  struct Asked {
    ui::TextRange range;
    std::string replacement;
  };
  bool textFieldShouldChangeCharactersIn(ui::TextField&, ui::TextRange range, const std::string& replacement) override {
    asked.push_back({range, replacement});
    // With no rule set, every edit is allowed; once a test sets a rule, that rule alone decides.
    return allow ? allow(range, replacement) : true;
  }
  bool textFieldShouldReturn(ui::TextField&) override {
    // Counts return presses; the answer is always yes.
    ++returns;
    return true;
  }
  std::vector<Asked> asked;
  std::function<bool(ui::TextRange, const std::string&)> allow;
  int returns = 0;
};

// Replaces the field's own backward deletion with a counter, so a backspace press changes no text
// and only raises the count.
class CountingBackspace : public ui::TextField {
 public:
  void deleteBackward() override { ++backspaces; }
  int backspaces = 0;
};

class TextFieldOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_shared<ui::ViewController>();
    window = makeShownWindow(screen);
  }
  // Adds a new field of type T to the screen's view at 20,100, sized 300 by 40, wires the shared
  // recorder and change counter, and waits for the window to stop moving; each call adds another
  // field under the same recorder.
  template <class T = ui::TextField>
  std::shared_ptr<T> place() {
    auto field = std::make_shared<T>();
    screen->view()->addSubview(field);
    field->makeConstraints([](ui::ConstraintMaker& make) {
      make.top().equalToSuperview().offset(100);
      make.leading().equalToSuperview().offset(20);
      make.width().equalTo(300);
      make.height().equalTo(40);
    });
    // Every placed field shares this one recorder, so questions from all fields land in one log.
    field->delegate = recorder;
    field->addEditingChangedAction([this] { ++changes; });
    // This is an EXPECT because ASSERT cannot be used in a function that returns a value; a window
    // that never settles fails the test, but the field is still returned.
    EXPECT_TRUE(waitUntilStill(*window));
    return field;
  }
  std::shared_ptr<ui::ViewController> screen;
  std::unique_ptr<ui::Window> window;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  int changes = 0;
};

TEST_F(TextFieldOnScreen, EveryEditAsksWithAUtf16Range) {
  auto field = place();
  field->typeText("a\U0001F600b");
  EXPECT_EQ(field->text(), "a\U0001F600b");
  ASSERT_EQ(recorder->asked.size(), 3u);
  // Ranges count UTF-16 units: 'a' is one unit and the emoji is two, so 'b' goes in at location 3
  // with length 0.
  EXPECT_EQ(recorder->asked[2].range, (ui::TextRange{3, 0})) << "the emoji counts two units";
  EXPECT_EQ(changes, 3);

  field->pressBackspace();  // the standard deletion goes through the same question
  EXPECT_EQ(field->text(), "a\U0001F600");
  // Deleting 'b' replaces the one unit at location 3 with nothing.
  EXPECT_EQ(recorder->asked.back().range, (ui::TextRange{3, 1}));
  EXPECT_EQ(recorder->asked.back().replacement, "");
  field->pressBackspace();
  // The next backspace takes the whole emoji, both units from location 1, not half of it.
  EXPECT_EQ(recorder->asked.back().range, (ui::TextRange{1, 2}));
  EXPECT_EQ(field->text(), "a");
}

TEST_F(TextFieldOnScreen, RefusedEditsChangeNothingAndRaiseNoEvent) {
  auto field = place();
  field->setText("abc");
  EXPECT_EQ(changes, 0) << "text set in code is no user edit";
  EXPECT_TRUE(recorder->asked.empty());
  // The cursor sits after 'c', so each refused edit would otherwise have changed the text.
  field->setCursorPosition(3);
  recorder->allow = [](ui::TextRange, const std::string&) { return false; };
  field->typeText("d");
  field->pressBackspace();
  field->commitText("xyz");
  EXPECT_EQ(field->text(), "abc");
  EXPECT_EQ(changes, 0);
  // Typing, backspace and committed text each ask once; a refusal does not stop the question from
  // being asked.
  EXPECT_EQ(recorder->asked.size(), 3u);
}

TEST_F(TextFieldOnScreen, PasteGoesThroughTheClipboardAndTheSameQuestion) {
  auto field = place();
  // Allows only replacements shorter than three bytes.
  recorder->allow = [](ui::TextRange, const std::string& s) { return s.size() < 3; };
  field->paste("toolong");
  // Gives the paste time to arrive from the clipboard before the text is checked.
  spinFor(300ms);
  EXPECT_EQ(field->text(), "") << "a refused paste is refused whole";
  ASSERT_FALSE(recorder->asked.empty());
  EXPECT_EQ(recorder->asked.back().replacement, "toolong");
  field->paste("ok");
  // Polls for up to two seconds, because the allowed paste does not land at once.
  ASSERT_TRUE(spinUntil([&] { return field->text() == "ok"; }, 2s));
}

TEST_F(TextFieldOnScreen, BackspaceOnAnEmptyFieldReachesAnOverride) {
  auto field = place<CountingBackspace>();
  field->pressBackspace();
  field->pressBackspace();
  EXPECT_EQ(field->backspaces, 2);
  field->typeText("1");
  field->pressBackspace();
  // The override only counts, so the typed '1' stays.
  EXPECT_EQ(field->text(), "1") << "the override decides; nothing is deleted by itself";
}

TEST_F(TextFieldOnScreen, FocusReturnSecureAndNumberPad) {
  auto first = place();
  auto second = place();
  // Focus may arrive after the call returns, hence the wait that follows.
  EXPECT_TRUE(first->becomeFirstResponder());
  ASSERT_TRUE(spinUntil([&] { return first->isFirstResponder(); }, 2s));
  // Giving focus to the second field takes it from the first at once.
  second->becomeFirstResponder();
  EXPECT_TRUE(second->isFirstResponder());
  EXPECT_FALSE(first->isFirstResponder());
  second->pressReturn();
  EXPECT_EQ(recorder->returns, 1);
  second->resignFirstResponder();
  EXPECT_FALSE(second->isFirstResponder());

  first->setSecureTextEntry(true);
  first->setKeyboardType(ui::KeyboardType::NumberPad);
  EXPECT_TRUE(first->isSecureTextEntry());
  EXPECT_EQ(first->keyboardType(), ui::KeyboardType::NumberPad);
}

// A field asked for focus before any window exists gets it once the window is shown.
TEST(TextFieldOffScreen, TakesFocusOnceShown) {
  auto screen = std::make_shared<ui::ViewController>();
  auto field = std::make_shared<ui::TextField>();
  screen->view()->addSubview(field);
  field->makeConstraints([](ui::ConstraintMaker& make) { make.edgesEqualToSuperview(100); });
  field->becomeFirstResponder();
  auto window = makeShownWindow(screen);
  EXPECT_TRUE(spinUntil([&] { return field->isFirstResponder(); }, 2s));
}

}  // namespace
