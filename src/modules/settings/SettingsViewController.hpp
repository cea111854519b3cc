/*
 * Declares the settings screen controller, which is the data source and delegate of its own
 * collection view, so row counts, cells and row taps all come back to this one object. It also
 * takes PIN switch changes from rows through switchChanged and the outcome of a support mail
 * through mailComposeControllerDidFinish. The row actions are virtual, so a subclass can override
 * them. A second constructor takes the ConfigManager that answers the Rate Us flag.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "modules/settings/SettingsModel.hpp"
#include "modules/settings/views/SettingsCollectionViewCellDelegate.hpp"
#include "platform/services/core/MailComposeDelegate.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/ListLayout.hpp"
#include "platform/ui/ViewController.hpp"

namespace ui {
class Label;
}
class BackView;
// Only declared here: the controller holds a reference to it, so the full type is needed only
// where it is used.
class ConfigManager;

// The settings screen: the PIN switch, the guide, sharing, support mail,
// rating, the terms and the privacy policy, one row each.
class SettingsViewController : public ui::ViewController,
                               public ui::CollectionViewDataSource,
                               public ui::CollectionViewDelegate,
                               public services::MailComposeDelegate,
                               public SettingsCollectionViewCellDelegate {
 public:
  SettingsViewController();
  // For tests: another source of the Rate Us flag.
  explicit SettingsViewController(ConfigManager& configManager);

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void presentedViewControllerDidDismiss(ui::ViewController& dismissed) override;

  virtual void setup();
  virtual ui::ListSection rowsSectionLayout();
  virtual void showRateUsAlert();
  virtual void sendSupportMail();
  virtual void shareApp();
  virtual void openTerms();
  virtual void openPrivacy();
  void showWebPage(const std::string& address);
  void openStorePage();

  int collectionViewNumberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAt(ui::CollectionView& collectionView,
                                                                      ui::IndexPath indexPath) override;
  void collectionViewDidSelectItemAt(ui::CollectionView& collectionView, ui::IndexPath indexPath) override;
  void switchChanged(bool isOn) override;
  void mailComposeControllerDidFinish(services::MailComposer& composer, services::MailComposeResult result,
                                      const std::optional<std::string>& error) override;

  // Const pointers: the views are fixed for the controller's whole life, though their contents and
  // layout can still change.
  const std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::CollectionView> collectionView;
  const std::shared_ptr<BackView> backView;
  bool isShowAlert = false;
  // A reference, so the ConfigManager given to the constructor must outlive this controller.
  ConfigManager& configManager;
  const std::vector<SettingsModel> dataSourse;

 private:
  void showGuide();
  void layoutRoot(ui::Size bounds, double backTop);
  std::shared_ptr<SettingsViewController> self();

  std::shared_ptr<ui::ListLayout> listLayout_;
};
