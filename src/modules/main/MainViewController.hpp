#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "custom_elements/BlueButton.hpp"
#include "managers/AppModel.hpp"
#include "managers/ConfigManager.hpp"
#include "managers/CoreDataManager.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/main/AddAppViewControllerDelegate.hpp"
#include "modules/main/MainRules.hpp"
#include "modules/main/views/AddAppCollectionViewCellDelegate.hpp"
#include "modules/main/views/Model.hpp"
#include "modules/rename/ReNameViewControllerDelegate.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewController.hpp"

// The main screen: the stored entries as a grid under service tabs, the way
// to the catalogue and to settings, and the PIN sheet at load.
class MainViewController : public ui::ViewController,
                           public ui::CollectionViewDataSource,
                           public ui::CollectionViewDelegate,
                           public AddAppViewControllerDelegate,
                           public AddAppCollectionViewCellDelegate,
                           public ReNameViewControllerDelegate {
 public:
  explicit MainViewController(CoreDataManager& coreDataManager = CoreDataManager::shared(),
                              UserDefaultsManager& userDefaults = UserDefaultsManager::shared(),
                              ConfigManager& configManager = ConfigManager::shared());

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  virtual void presentPinScreen();
  virtual void showPasswordIfNeeded();
  virtual void setupUI();
  virtual void showRateUsAlert();
  virtual void updateData();
  virtual void reloadAfterDelete();
  virtual void updateUI();
  virtual void scheduleRateUs();
  void pressAddButton();
  void pressSettingsButton();

  // Collection views: tag 1 is the tab row, the other the entry grid.
  int collectionViewNumberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAt(ui::CollectionView& collectionView,
                                                                      ui::IndexPath indexPath) override;
  void collectionViewDidSelectItemAt(ui::CollectionView& collectionView, ui::IndexPath indexPath) override;
  std::optional<ui::Size> collectionViewSizeForItemAt(ui::CollectionView& collectionView,
                                                      ui::IndexPath indexPath) override;

  void didSelectApp(const AppModel& app) override;
  void renameApp(const AppModel& model) override;
  void deleteApp(const AppModel& model) override;
  void didSaveApp() override;

  const std::shared_ptr<ui::ImageView> imageView;
  std::shared_ptr<ui::CollectionView> topCollectionView;
  std::shared_ptr<ui::CollectionView> collectionView;
  const std::shared_ptr<ui::Label> titleLabel;
  const std::shared_ptr<ui::Label> descriptionLabel;
  const std::shared_ptr<ui::Button> settingsButton;
  const std::shared_ptr<ui::View> lineView;
  const std::shared_ptr<BlueButton> addButton;
  // Flips each time this screen shows the PIN sheet.
  bool enterPasssword = false;
  CoreDataManager& coreDataManager;
  UserDefaultsManager& userDefaults;
  ConfigManager& configManager;

  const std::vector<AppModel>& appDatasourse() const { return lists_.appDatasourse; }
  const std::vector<AppModel>& filterAppDatasourse() const { return lists_.filterAppDatasourse; }
  const std::vector<Model>& titleDataSourse() const { return lists_.titleDataSourse; }

  // Set by the guide at the end of onboarding: the PIN sheet then asks for a new PIN.
  bool needCreatePassword = false;

 private:
  void layoutRoot(ui::Size bounds, double settingsTop, double descriptionGap);
  void openEntry(std::size_t item);
  void selectTab(std::size_t index);

  MainRules::Lists lists_;
  // The height every chip of the tab row takes (see collectionViewSizeForItemAt).
  double tabChipHeight_ = 0;
};
