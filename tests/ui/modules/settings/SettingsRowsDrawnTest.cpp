#include <gtkmm.h>

#include "modules/guide/GuideViewController.hpp"
#include "custom_elements/BackView.hpp"
#include "ui/modules/settings/SettingsFixture.hpp"

using namespace testsupport;
using settingstest::SettingsScreen;

namespace {

void dump(SettingsScreen& s, std::shared_ptr<SettingsViewController>& settings, const char* when) {
  fprintf(stderr, "== %s\n", when);
  for (int i = 0; i < 7; ++i) {
    auto cell = std::dynamic_pointer_cast<SettingsCollectionViewCell>(settings->collectionView->cellForItem({0, i}));
    auto o = cell->title->originIn(*settings->view());
    auto oc = cell->originIn(*settings->view());
    fprintf(stderr, "row %d cell %.0f,%.0f %.0fx%.0f title %.0f,%.0f %.0fx%.0f mapped=%d\n", i, oc ? oc->first : -1,
            oc ? oc->second : -1, cell->width(), cell->height(), o ? o->first : -1, o ? o->second : -1,
            cell->title->width(), cell->title->height(), cell->title->widget().get_mapped());
  }
  fprintf(stderr, "list %.0fx%.0f\n", settings->collectionView->width(), settings->collectionView->height());
  int a=0,b=0,c=0,d=0;
  settings->collectionView->widget().measure(Gtk::Orientation::VERTICAL, -1, a, b, c, d);
  fprintf(stderr, "list measure V %d %d\n", a, b);
  settings->collectionView->widget().measure(Gtk::Orientation::HORIZONTAL, -1, a, b, c, d);
  fprintf(stderr, "list measure H %d %d\n", a, b);
  settings->titleLabel->widget().measure(Gtk::Orientation::VERTICAL, -1, a, b, c, d);
  fprintf(stderr, "title measure V %d %d  title h %.0f\n", a, b, settings->titleLabel->height());
}

TEST_F(SettingsScreen, Probe) {
  open();
  dump(*this, settings_, "open");
  settings_->collectionView->reloadData();
  settle();
  dump(*this, settings_, "reloaded in place");
  nav_->setNavigationBarHidden(true, false);
  settle();
  dump(*this, settings_, "bar hidden again");
  {
    auto plain = std::make_shared<ui::ViewController>();
    nav_->pushViewController(plain, true);
    settle();
    dump(*this, settings_, "plain on top");
    nav_->popViewController(true);
    spinFor(std::chrono::milliseconds(100));
    dump(*this, settings_, "back from plain");
    settle();
  }
  ASSERT_TRUE(settings_->collectionView->tapItem(1));
  auto guide = waitForTop<GuideViewController>(window());
  ASSERT_NE(guide, nullptr);
  settle();
  dump(*this, settings_, "guide on top");
  ASSERT_TRUE(guide->backView->performTap());
  ASSERT_EQ(waitForTop<SettingsViewController>(window()), settings_);
  spinFor(std::chrono::milliseconds(100));
  dump(*this, settings_, "just back");
  settle();
  dump(*this, settings_, "back");
  snapshot(window(), "probe-back");
}

}  // namespace
