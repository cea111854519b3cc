/*
 * Tests BackView: setup picks the chevron image from the process locale, a back label sits beside
 * the chevron, and a tap runs the added action. LocaleOverride clears LC_ALL, LC_MESSAGES and LANG
 * for one case, sets only LC_ALL when given a locale, and restores each variable on destruction,
 * so no case inherits the environment's locale.
 */
#include "custom_elements/BackView.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/Image.hpp"
#include "platform/ui/Layout.hpp"
#include "support/display/Drivers.hpp"

namespace {

// Sets the locale variables for one case and puts them back afterwards.
class LocaleOverride {
 public:
  // Each variable's previous value, or its absence, is saved before it is unset, so a null locale
  // leaves all three unset.
  explicit LocaleOverride(const char* locale) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    if (locale) setenv("LC_ALL", locale, 1);
  }
  // A variable that was unset before the override is unset again rather than left empty.
  ~LocaleOverride() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  // Variable name paired with its earlier value; nullopt means it was not set.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Hebrew and Persian stay on the left chevron; only the two Arabic locales expect the right one,
// and a null locale means no locale variable at all.
TEST(BackView, OnlyArabicTurnsTheChevron) {
  struct Case {
    const char* locale;
    const char* chevron;
  } cases[] = {
      {"ar_EG.UTF-8", "chevron.right"}, {"ar", "chevron.right"},       {"he_IL.UTF-8", "chevron.left"},
      {"fa_IR.UTF-8", "chevron.left"},  {"en_US.UTF-8", "chevron.left"}, {"C", "chevron.left"},
      {nullptr, "chevron.left"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so its destructor restores the environment before the next case
    // sets its own.
    LocaleOverride locale(c.locale);
    BackView back;
    // The image is still empty before setup, so the locale is read by setup and not by the
    // constructor.
    EXPECT_EQ(back.backImage->image(), nullptr) << "nothing before setup";
    back.setup();
    ASSERT_NE(back.backImage->image(), nullptr) << (c.locale ? c.locale : "no locale");
    EXPECT_EQ(back.backImage->image()->name(), c.chevron) << (c.locale ? c.locale : "no locale");
    EXPECT_TRUE(back.backImage->image()->isSymbol());
    EXPECT_EQ(back.backImage->tintColor(), ui::Color::label());
  }
}

// With the view 25 high, the chevron is 18 by 25; the label starts at x 28, 10 past the chevron's
// width, and its middle lies within 1 of 12.5, half the view's height.
TEST(BackView, ChevronAsTallAsTheViewAndTheTextBesideIt) {
  auto screen = std::make_shared<ui::ViewController>();
  auto back = std::make_shared<BackView>();
  back->backLabel->setText("My Apps");
  back->setup();
  EXPECT_EQ(back->subviews().size(), 2u);
  EXPECT_EQ(back->backLabel->font(), ui::Font::system(17, ui::FontWeight::Medium));
  screen->view()->addSubview(back);
  back->makeConstraints([](ui::ConstraintMaker& make) {
    make.top().equalToSuperview().offset(60);
    make.leading().equalToSuperview().offset(25);
    make.height().equalTo(25);
    make.width().equalTo(200);
  });
  int taps = 0;
  back->addTapAction([&] { ++taps; });
  // Sizes and origins are read only after the window is shown, once the constraints have been laid
  // out.
  auto window = testsupport::makeShownWindow(screen);

  EXPECT_EQ(back->backImage->size(), (ui::Size{18, 25}));
  auto labelOrigin = back->backLabel->originIn(*back);
  ASSERT_TRUE(labelOrigin);
  EXPECT_DOUBLE_EQ(labelOrigin->first, 28);
  const double labelMiddle = labelOrigin->second + back->backLabel->height() / 2;
  EXPECT_NEAR(labelMiddle, 12.5, 1.0);
  EXPECT_NE(testsupport::findLabel(screen->view(), "My Apps"), nullptr);

  EXPECT_TRUE(back->performTap());
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(testsupport::snapshot(*window, "back-view").empty());
}

// An empty action must leave performTap harmless rather than throwing.
TEST(BackView, ATapWithoutAnActionDoesNothing) {
  BackView back;
  back.setup();
  back.addTapAction({});
  EXPECT_NO_THROW(back.performTap());
}

}  // namespace
