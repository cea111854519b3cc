// One settings row: the trailing switch or chevron as the last configuration
// says, the switch read from "hasPassword", its report, the Arabic chevron.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdlib>

#include "managers/UserDefaultsManager.hpp"
#include "modules/settings/views/SettingsCollectionViewCell.hpp"
#include "platform/data/SecretVerifier.hpp"
#include "platform/data/UserDefaults.hpp"
#include "platform/ui/Layout.hpp"
#include "support/display/Drivers.hpp"

using namespace testsupport;

namespace {

struct Reports : SettingsCollectionViewCellDelegate {
  std::vector<bool> isOn;
  void switchChanged(bool value) override { isOn.push_back(value); }
};

const SettingsModel kSwitchRow{"key", "Enable Password", true};
const SettingsModel kChevronRow{"questionMark", "How to use?", false};

class SettingsCell : public ::testing::Test {
 protected:
  void SetUp() override {
    defaults().removeObject("hasPassword");
    screen = std::make_shared<ui::ViewController>();
    cell = std::make_shared<SettingsCollectionViewCell>();
    screen->view()->addSubview(cell);
    cell->makeConstraints([](ui::ConstraintMaker& make) {
      make.top().equalToSuperview().offset(100);
      make.leading().equalToSuperview().offset(15);
      make.centerX().equalToSuperview();
      make.height().equalTo(50);
    });
    window = makeShownWindow(screen);
  }
  void TearDown() override {
    window.reset();
    if (savedLanguage) setenv("LC_ALL", savedLanguage->c_str(), 1);
    else unsetenv("LC_ALL");
  }

  static data::UserDefaults& defaults() { return data::UserDefaults::standard(); }

  void setLanguage(const char* locale) {
    if (!savedLanguage) {
      const char* now = std::getenv("LC_ALL");
      savedLanguage = now ? std::optional<std::string>(now) : std::optional<std::string>("");
    }
    setenv("LC_ALL", locale, 1);
  }

  // Whether the chevron is drawn turned: its right edge lands left of its left edge.
  bool chevronTurned() {
    auto* from = cell->nextImage->widget().gobj();
    auto* to = screen->view()->widget().gobj();
    graphene_point_t left = GRAPHENE_POINT_INIT(0.f, 0.f), right = GRAPHENE_POINT_INIT(30.f, 0.f), a, b;
    EXPECT_TRUE(gtk_widget_compute_point(from, to, &left, &a));
    EXPECT_TRUE(gtk_widget_compute_point(from, to, &right, &b));
    return b.x < a.x;
  }

  std::shared_ptr<ui::ViewController> screen;
  std::shared_ptr<SettingsCollectionViewCell> cell;
  std::unique_ptr<ui::Window> window;
  std::optional<std::string> savedLanguage;
};

TEST_F(SettingsCell, ReuseSwapsSwitchAndChevronBothWays) {
  const SettingsModel sequence[] = {kSwitchRow, kChevronRow, kSwitchRow, kSwitchRow, kChevronRow, kChevronRow};
  for (const auto& model : sequence) {
    SCOPED_TRACE(model.title);
    cell->configure(model);
    EXPECT_EQ(cell->switchButton->superview() == cell->insideView.get(), model.hasSwitch);
    EXPECT_EQ(cell->nextImage->superview() == cell->insideView.get(), !model.hasSwitch);
    EXPECT_EQ(cell->title->text(), model.title);
    EXPECT_NE(cell->image->image(), nullptr);
  }
  ASSERT_TRUE(spinUntil([&] { return cell->nextImage->isShownOnScreen(); }));
  EXPECT_FALSE(cell->switchButton->isShownOnScreen());
  // A missing icon is not an error: the icon is empty.
  cell->configure({"noSuchImage", "x", false});
  EXPECT_EQ(cell->image->image(), nullptr);
}

TEST_F(SettingsCell, TheSwitchShowsTheStoredFlagAndReportsItsNegationWithoutWritingIt) {
  auto delegate = std::make_shared<Reports>();
  cell->delegate = delegate;
  for (bool stored : {false, true, false}) {
    SCOPED_TRACE(stored);
    defaults().setBool("hasPassword", stored);
    // A set lock has its verifier; a flag without one counts as no lock.
    if (stored) defaults().setString("passWord", *data::SecretVerifier::make("1234"));
    cell->configure(kSwitchRow);
    EXPECT_TRUE(spinUntil([&] { return cell->switchButton->isOn() == stored; }, std::chrono::seconds(3)));
    ASSERT_TRUE(cell->switchButton->toggle());
    ASSERT_FALSE(delegate->isOn.empty());
    EXPECT_EQ(delegate->isOn.back(), !stored);
    EXPECT_EQ(defaults().boolForKey("hasPassword"), stored);
    // Another flip before any reload still asks the same way.
    ASSERT_TRUE(cell->switchButton->toggle());
    EXPECT_EQ(delegate->isOn.back(), !stored);
  }
  // Configured many times, the switch still reports once per tap.
  EXPECT_EQ(delegate->isOn.size(), 6u);

  delegate.reset();
  EXPECT_TRUE(cell->switchButton->toggle()) << "a gone delegate is simply not told";
}

TEST_F(SettingsCell, TheChevronTurnsForArabicOnlyAndStaysSoOnReconfiguration) {
  struct Case {
    const char* locale;
    bool turned;
  } cases[] = {{"ar_EG.UTF-8", true}, {"en_US.UTF-8", false}, {"he_IL.UTF-8", false}, {"ar", true}, {"C", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    setLanguage(c.locale);
    for (int i = 0; i < 3; ++i) cell->configure(kChevronRow);
    // The turn is drawn at the next layout, which may take a frame or two.
    EXPECT_TRUE(spinUntil([&] { return chevronTurned() == c.turned; }, std::chrono::seconds(3)));
  }
  setLanguage("ar_SA.UTF-8");
  cell->configure(kChevronRow);
  EXPECT_FALSE(snapshot(*window, "settings-row-arabic-chevron").empty());
}

}  // namespace
