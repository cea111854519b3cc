/*
 * Drives the title sheet through a shown window. The fixture presents a ReNameViewController with
 * an optional AppModel and a State, gives it a Saved delegate that counts saves, and waits until
 * the text field has the focus. Entries are stored and read back through
 * CoreDataManager::shared(). The tests check the field's editing rules: the cursor at the start, a
 * limit of 20 characters, and edits over a selection that are refused whole. They also check when
 * Done is enabled and what is saved or left alone. CountingQuestions can sit between the field and
 * the sheet to count how many times an edit is asked about.
 */
#include "modules/rename/ReNameViewController.hpp"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include "platform/ui/Window.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Done on a renamed entry must raise the count to 1, while close, return or a sheet without a
// model must leave it at 0.
class Saved : public ReNameViewControllerDelegate {
 public:
  void didSaveApp() override { ++saves; }
  int saves = 0;
};

// Stands between the field and the sheet, so a test can wait until an edit
// has been asked about (a paste lands on a later turn of the main loop).
class CountingQuestions : public ui::TextFieldDelegate {
 public:
  // Both calls are handed to the sheet unchanged, so the sheet's answer decides every edit. The
  // wrapper only counts questions.
  explicit CountingQuestions(std::shared_ptr<ui::TextFieldDelegate> sheet) : sheet(std::move(sheet)) {}
  bool textFieldShouldChangeCharactersIn(ui::TextField& field, ui::TextRange range,
                                         const std::string& replacement) override {
    ++asked;
    return sheet->textFieldShouldChangeCharactersIn(field, range, replacement);
  }
  bool textFieldShouldReturn(ui::TextField& field) override { return sheet->textFieldShouldReturn(field); }
  std::shared_ptr<ui::TextFieldDelegate> sheet;
  int asked = 0;
};

class TitleSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = std::make_shared<ui::ViewController>();
    window = makeShownWindow(screen);
  }
  void TearDown() override {
    window.reset();
    screen.reset();
  }
  // The model, state and delegate are set before presenting, and the wait for the field's focus is
  // bounded at 3s.
  std::shared_ptr<ReNameViewController> present(std::optional<AppModel> model, ReNameViewController::State state) {
    auto sheet = std::make_shared<ReNameViewController>();
    sheet->model = std::move(model);
    sheet->state = state;
    sheet->delegate = saved;
    screen->present(sheet, true);
    spinUntil([&] { return sheet->isBeingShown() && sheet->textField->isFirstResponder(); }, 3s);
    EXPECT_TRUE(waitUntilStill(*window));
    return sheet;
  }
  bool closed() {
    return spinUntil([&] { return screen->presentedViewController() == nullptr; }, 3s);
  }
  // Returns the copy read back from the store, so its id is filled in. The first fetched entry
  // with this title wins, and if none is found the helper throws.
  AppModel storedEntry(const std::string& title) {
    CoreDataManager::shared().add(AppModel{std::nullopt, "Telegram", title, "Telegram", "https://web.telegram.org/k/"});
    for (const auto& app : CoreDataManager::shared().fetchApps())
      if (app.title == title) return app;
    throw std::runtime_error("not stored");
  }

  std::shared_ptr<ui::ViewController> screen;
  std::unique_ptr<ui::Window> window;
  std::shared_ptr<Saved> saved = std::make_shared<Saved>();
};

// Select-all and typing replace the whole title. Done saves once, and only the title differs on
// the entry with the same id.
TEST_F(TitleSheet, RenameChangesOnlyTheTitle) {
  const AppModel entry = storedEntry("Old name");
  auto sheet = present(entry, ReNameViewController::State::saveChangeApp);
  EXPECT_EQ(sheet->textField->text(), "Old name");
  snapshot(*window, "title_sheet_rename");
  sheet->textField->selectAll();
  sheet->textField->typeText("New name");
  ASSERT_TRUE(sheet->doneButton->tap());
  ASSERT_TRUE(closed());
  EXPECT_EQ(saved->saves, 1);
  bool found = false;
  for (const auto& app : CoreDataManager::shared().fetchApps()) {
    if (app.id != entry.id) continue;
    found = true;
    EXPECT_EQ(app.title, "New name");
    EXPECT_EQ(app.groupName, entry.groupName);
    EXPECT_EQ(app.image, entry.image);
    EXPECT_EQ(app.url, entry.url);
  }
  EXPECT_TRUE(found);
}

// The field opens with the caret after the text and nothing selected, in
// both modes: the first key adds to the name instead of replacing it.
TEST_F(TitleSheet, TheFirstKeyAddsToTheStartingTitle) {
  const AppModel entry = storedEntry("Work");
  struct Case {
    AppModel model;
    ReNameViewController::State state;
    std::string after;
  } cases[] = {{AppModel{std::nullopt, "WhatsApp", "WhatsApp", "WhatsApp", "https://web.whatsapp.com/"},
                ReNameViewController::State::saveNewApp, "WhatsApp2"},
               {entry, ReNameViewController::State::saveChangeApp, "Work2"}};
  // Each case closes its sheet, so the next present starts from an empty screen.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after);
    auto sheet = present(c.model, c.state);
    ASSERT_TRUE(sheet->textField->isFirstResponder());
    sheet->textField->typeText("2");
    EXPECT_EQ(sheet->textField->text(), c.after);
    ASSERT_TRUE(sheet->closeButton->tap());
    ASSERT_TRUE(closed());
  }
}

TEST_F(TitleSheet, DoneFollowsTheFirstCharacterOnlyAfterAnEdit) {
  // The starting title " VK" has a leading space, yet Done is enabled until the first edit.
  auto sheet = present(AppModel{std::nullopt, "VK", " VK", "VK", "https://vk.com/login"},
                       ReNameViewController::State::saveNewApp);
  EXPECT_TRUE(sheet->doneButton->isEnabled()) << "a leading space is allowed until the first edit";
  sheet->textField->setCursorPosition(3);
  struct Step {
    std::string typed;
    bool enabled;
  } steps[] = {{"x", false}, {"\b\b\b\b\b", false}, {"\t", true}, {"\b", false}, {"a b ", true}};
  for (const auto& step : steps) {
    for (char c : step.typed) c == '\b' ? sheet->textField->pressBackspace() : sheet->textField->typeText(std::string(1, c));
    EXPECT_EQ(sheet->doneButton->isEnabled(), step.enabled) << "'" << sheet->textField->text() << "'";
    EXPECT_DOUBLE_EQ(sheet->doneButton->alpha(), step.enabled ? 1.0 : 0.5);
  }
}

// The limit counts characters. Twenty letters fit and a 21st is refused. A two-letter paste onto
// 19 letters is refused whole. A multi-code-point character fits 20 times and is refused the 21st
// time.
TEST_F(TitleSheet, TwentyCharactersAtMost) {
  auto sheet = present(AppModel{std::nullopt, "VK", "", "VK", std::nullopt}, ReNameViewController::State::saveNewApp);
  sheet->textField->typeText("abcdefghijklmnopqrst");
  sheet->textField->typeText("u");
  EXPECT_EQ(sheet->textField->text(), "abcdefghijklmnopqrst");
  sheet->textField->pressBackspace();
  EXPECT_EQ(sheet->textField->text(), "abcdefghijklmnopqrs");
  sheet->textField->paste("XY");
  spinFor(300ms);
  EXPECT_EQ(sheet->textField->text(), "abcdefghijklmnopqrs") << "a paste that does not fit is refused whole";

  sheet->textField->selectAll();
  sheet->textField->pressBackspace();
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  for (int i = 0; i < 20; ++i) sheet->textField->commitText(family);
  sheet->textField->commitText(family);
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += family;
  EXPECT_EQ(sheet->textField->text(), twenty);
}

// Waits for the display server to answer pending requests, then runs every ready main-loop event
// without blocking.
void settleDisplay() {
  gdk_display_sync(gdk_display_get_default());
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

TEST_F(TitleSheet, EditsOverASelectionAreAskedAsOneAndRefusedWhole) {
  const std::string twenty = "abcdefghijklmnopqrst";
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  enum class By { typing, inputMethod, paste, backspace };
  struct Case {
    const char* what;
    std::string start;
    int from, to;  // the selection, in code points
    By by;
    std::string input;
    std::string expected;
  } cases[] = {
      {"paste too long over the tail", twenty, 15, 20, By::paste, "ABCDEFGHIJKLMNOPQRST", twenty},
      {"paste that just fits", twenty, 15, 20, By::paste, "VWXYZ", "abcdefghijklmnoVWXYZ"},
      {"paste one too many", twenty, 15, 20, By::paste, "UVWXYZ", twenty},
      {"paste shorter than the selection", twenty, 0, 20, By::paste, "Mail", "Mail"},
      {"paste at the limit without a selection", "abcdefghijklmnopqrs", 19, 19, By::paste, "XY", "abcdefghijklmnopqrs"},
      {"typing over the whole text", twenty, 0, 20, By::typing, "x", "x"},
      {"typing over the last letter of a full field", twenty, 19, 20, By::typing, "Z", "abcdefghijklmnopqrsZ"},
      {"typing over part of one character", "ab" + family, 2, 3, By::typing, "x", "ab" + family},
      {"an input method's word over one letter, too long", twenty, 19, 20, By::inputMethod, "XY", twenty},
      {"an input method's word over two letters", twenty, 18, 20, By::inputMethod, "XY", "abcdefghijklmnopqrXY"},
      {"backspace over the selection", twenty, 15, 20, By::backspace, "", "abcdefghijklmno"},
      {"backspace over part of one character", "ab" + family, 3, 5, By::backspace, "", "ab" + family},
  };
  auto sheet = present(AppModel{std::nullopt, "VK", "", "VK", std::nullopt}, ReNameViewController::State::saveNewApp);
  // The wrapper replaces the sheet as the field's delegate, but the sheet still answers every edit
  // through it.
  auto questions = std::make_shared<CountingQuestions>(std::static_pointer_cast<ui::TextFieldDelegate>(sheet));
  sheet->textField->delegate = questions;
  auto& field = *sheet->textField;
  int changes = 0;
  field.addEditingChangedAction([&] { ++changes; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Selecting claims the display's primary selection and dropping one
    // gives it up; the display's late answer to either drops a selection
    // made meanwhile, so each step waits for it.
    field.setText(c.start);
    settleDisplay();
    field.select(c.from, c.to);
    settleDisplay();
    const int askedBefore = questions->asked, changesBefore = changes;
    switch (c.by) {
      case By::typing: field.typeText(c.input); break;
      case By::inputMethod: field.commitText(c.input); break;
      case By::backspace: field.pressBackspace(); break;
      case By::paste:
        field.paste(c.input);
        // A paste is asked about only on a later main-loop turn, so the test waits for the
        // question before counting.
        ASSERT_TRUE(spinUntil([&] { return questions->asked > askedBefore; }, 3s)) << "the paste never arrived";
        break;
    }
    // An edit over a selection must reach the delegate as one replacement, not as a delete
    // followed by an insert.
    EXPECT_EQ(questions->asked - askedBefore, 1) << "one edit, one question";
    EXPECT_EQ(field.text(), c.expected);
    // In these cases an unchanged text means a refused edit, which must raise no editing-changed
    // event.
    EXPECT_EQ(changes - changesBefore, c.expected == c.start ? 0 : 1) << "a refused edit raises no change";
  }
}

// Return only drops the keyboard and leaves the sheet open. Close then saves nothing and adds no
// stored entry.
TEST_F(TitleSheet, CloseAndReturnStoreNothing) {
  const auto before = CoreDataManager::shared().fetchApps().size();
  auto sheet = present(AppModel{std::nullopt, "Uber", "Uber", "Uber", std::nullopt}, ReNameViewController::State::saveNewApp);
  sheet->textField->pressReturn();
  EXPECT_FALSE(sheet->textField->isFirstResponder()) << "return closes the keyboard";
  EXPECT_TRUE(sheet->isBeingShown());
  ASSERT_TRUE(sheet->closeButton->tap());
  ASSERT_TRUE(closed());
  EXPECT_EQ(saved->saves, 0);
  EXPECT_EQ(CoreDataManager::shared().fetchApps().size(), before);
}

// With no model, Done neither closes the sheet nor tells the delegate.
TEST_F(TitleSheet, WithoutAModelDoneDoesNothing) {
  auto sheet = present(std::nullopt, ReNameViewController::State::saveNewApp);
  EXPECT_EQ(sheet->textField->text(), "");
  sheet->textField->typeText("Lonely");
  ASSERT_TRUE(sheet->doneButton->tap());
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_TRUE(sheet->isBeingShown());
  EXPECT_EQ(saved->saves, 0);
}

}  // namespace
