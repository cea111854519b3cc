#include "modules/rename/ReNameViewController.hpp"

#include <gtest/gtest.h>

#include "platform/ui/Window.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

class Saved : public ReNameViewControllerDelegate {
 public:
  void didSaveApp() override { ++saves; }
  int saves = 0;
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
  std::shared_ptr<ReNameViewController> present(std::optional<AppModel> model, ReNameViewController::State state) {
    auto sheet = std::make_shared<ReNameViewController>();
    sheet->model = std::move(model);
    sheet->state = state;
    sheet->delegate = saved;
    screen->present(sheet, true);
    spinUntil([&] { return sheet->isBeingShown() && sheet->textField->isFirstResponder(); }, 3s);
    settle(300ms);
    return sheet;
  }
  bool closed() {
    return spinUntil([&] { return screen->presentedViewController() == nullptr; }, 3s);
  }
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

TEST_F(TitleSheet, DoneFollowsTheFirstCharacterOnlyAfterAnEdit) {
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

TEST_F(TitleSheet, WithoutAModelDoneDoesNothing) {
  auto sheet = present(std::nullopt, ReNameViewController::State::saveNewApp);
  EXPECT_EQ(sheet->textField->text(), "");
  sheet->textField->typeText("Lonely");
  ASSERT_TRUE(sheet->doneButton->tap());
  settle(300ms);
  EXPECT_TRUE(sheet->isBeingShown());
  EXPECT_EQ(saved->saves, 0);
}

}  // namespace
