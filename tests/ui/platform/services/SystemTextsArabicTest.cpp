// The platform's own texts around the screens - the share sheet, the
// navigation bar's back control, the tracking prompt and the rating sheet -
// in Arabic, laid out right to left, drawn whole.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdlib>

#include "platform/services/ReviewSheetViewController.hpp"
#include "platform/services/ShareSheet.hpp"
#include "platform/services/TrackingAuthorization.hpp"
#include "platform/services/TrackingPromptViewController.hpp"
#include "platform/services/core/URLOpener.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// The language is chosen once per run, so it is set before any test.
const bool kArabic = [] {
  // LC_ALL and LC_MESSAGES take precedence over LANG, so they are cleared to let the Arabic LANG
  // pick the texts.
  setenv("LANG", "ar_EG.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  return true;
}();

// Every label drawn inside the view, cut short with an ellipsis or not.
std::vector<std::string> ellipsizedTexts(const ui::View& view) {
  // Only labels that are mapped and whose Pango layout reports ellipsizing are collected, so an
  // empty result means no visible text was cut short.
  std::vector<std::string> cut;
  // The walker is a std::function so that it can call itself on each child, going through
  // first_child and next_sibling and visiting the whole widget tree depth-first.
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&widget); label && label->get_mapped()) {
      if (pango_layout_is_ellipsized(gtk_label_get_layout(label->gobj()))) cut.push_back(label->get_text());
    }
    for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
  };
  walk(view.widget());
  return cut;
}

class SystemTextsInArabic : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kArabic);
    // Right-to-left is switched on before the window is made, so the window is built in that
    // direction from the start.
    ui::Application::setRightToLeft(true);
    screen = std::make_shared<ui::ViewController>();
    window = makeShownWindow(screen);
  }
  void TearDown() override {
    window.reset();
    screen.reset();
    // Right-to-left is cleared after the window is gone, so tests that follow start left to right.
    ui::Application::setRightToLeft(false);
  }
  template <class T>
  std::shared_ptr<T> presentAndWait(std::shared_ptr<T> sheet) {
    screen->present(sheet, true);
    spinUntil([&] { return sheet->isBeingShown(); }, 3s);
    EXPECT_TRUE(waitUntilStill(*window));
    return sheet;
  }
  std::shared_ptr<ui::ViewController> screen;
  std::unique_ptr<ui::Window> window;
};

TEST_F(SystemTextsInArabic, ShareSheet) {
  // A desktop with a mail program and a browser: every choice is listed.
  auto previous = services::URLOpener::shared().setHandlerLookup([](const std::string&) { return true; });
  auto sheet = presentAndWait(std::make_shared<services::ShareSheet>("https://store.brindlecove.example/app/id1"));
  // The open button is still expected on screen after the lookup is restored, so the rows are
  // settled by the time the sheet is shown.
  services::URLOpener::shared().setHandlerLookup(previous);
  EXPECT_EQ(sheet->copyButton->title(), "نسخ الرابط");
  EXPECT_EQ(sheet->mailButton->title(), "إرسال بالبريد الإلكتروني");
  EXPECT_EQ(sheet->openButton->title(), "فتح في المتصفح");
  EXPECT_TRUE(sheet->openButton->isShownOnScreen());
  EXPECT_EQ(ellipsizedTexts(*sheet->view()), std::vector<std::string>{});
  EXPECT_FALSE(snapshot(*window, "share_sheet_ar").empty());
}

TEST_F(SystemTextsInArabic, TrackingPrompt) {
  std::optional<bool> answer;
  auto prompt = presentAndWait(std::make_shared<services::TrackingPromptViewController>(
      "يستخدم التطبيق هذا فقط لمعرفة كيف يجد الناس التطبيق.", [&](bool allowed) { answer = allowed; }));
  EXPECT_NE(prompt->titleLabel->text().find("هل تريد السماح لـ"), std::string::npos);
  EXPECT_NE(prompt->titleLabel->text().find("Brindlecove"), std::string::npos) << "the application's name stays";
  EXPECT_EQ(prompt->denyButton->title(), "مطالبة التطبيق بعدم التتبع");
  EXPECT_EQ(prompt->allowButton->title(), "السماح");
  EXPECT_EQ(ellipsizedTexts(*prompt->view()), std::vector<std::string>{});
  EXPECT_FALSE(snapshot(*window, "tracking_prompt_ar").empty());
  // The deny tap is expected to report its answer at once, since has_value is checked right away
  // with no waiting.
  ASSERT_TRUE(prompt->denyButton->tap());
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(*answer);
}

// As the product asks it: every line of the prompt in Arabic, the body too.
TEST_F(SystemTextsInArabic, TrackingPromptAsTheProductAsks) {
  std::optional<services::TrackingAuthorization::Status> answer;
  // Here the prompt is not presented by the test: requestAuthorization shows it itself, so the
  // test looks for it as the window's top controller.
  services::TrackingAuthorization::requestAuthorization([&](auto status) { answer = status; });
  auto prompt = waitForTop<services::TrackingPromptViewController>(*window, 3s);
  ASSERT_NE(prompt, nullptr);
  ASSERT_TRUE(spinUntil([&] { return prompt->messageLabel->isShownOnScreen(); }));
  ASSERT_TRUE(waitUntilStill(*window));
  EXPECT_EQ(prompt->messageLabel->text(), "يستخدم Brindlecove هذا فقط لمعرفة كيف يجد الناس التطبيق.");
  EXPECT_EQ(ellipsizedTexts(*prompt->view()), std::vector<std::string>{});
  // Drawn right to left: Pango lays the body out as an Arabic paragraph.
  auto* layout = gtk_label_get_layout(GTK_LABEL(prompt->messageLabel->widget().gobj()));
  // Index 0 asks for the direction of the layout's first line, which must be right to left.
  EXPECT_EQ(pango_layout_get_direction(layout, 0), PANGO_DIRECTION_RTL);
  EXPECT_FALSE(snapshot(*window, "tracking_prompt_product_ar").empty());
  ASSERT_TRUE(prompt->allowButton->tap());
  // Unlike the direct prompt above, this answer comes through the authorization request, so the
  // test waits for it.
  ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, services::TrackingAuthorization::Status::Authorized);
}

TEST_F(SystemTextsInArabic, RatingSheet) {
  auto sheet = presentAndWait(std::make_shared<services::ReviewSheetViewController>());
  EXPECT_EQ(sheet->titleLabel->text(), "هل تستمتع بـ Brindlecove؟\nاضغط على نجمة لتقييمه.");
  EXPECT_EQ(sheet->notNowButton->title(), "ليس الآن");
  EXPECT_EQ(sheet->submitButton->title(), "إرسال");
  EXPECT_EQ(ellipsizedTexts(*sheet->view()), std::vector<std::string>{});
  EXPECT_FALSE(snapshot(*window, "rating_sheet_ar").empty());
}

// This test has no fixture, so it turns right-to-left on and off itself and builds its own
// navigation stack.
TEST(SystemTextsInArabicBar, BackTitle) {
  ui::Application::setRightToLeft(true);
  auto root = std::make_shared<ui::ViewController>();
  auto nav = ui::NavigationController::create(root);
  auto window = makeShownWindow(nav);
  nav->pushViewController(std::make_shared<ui::ViewController>(), true);
  ASSERT_TRUE(waitUntilStill(*window));
  // The back control is found by its Arabic title, and the English title must not appear as well.
  auto back = findButton(nav->view(), "رجوع");
  ASSERT_NE(back, nullptr) << "no back control titled in Arabic";
  EXPECT_EQ(findButton(nav->view(), "Back"), nullptr);
  EXPECT_EQ(ellipsizedTexts(*nav->view()), std::vector<std::string>{});
  EXPECT_FALSE(snapshot(*window, "navigation_back_ar").empty());
  // With a pushed controller above the root, the back control is there, and tapping it succeeds.
  EXPECT_TRUE(nav->tapBackButton());
  ui::Application::setRightToLeft(false);
}

}  // namespace
