/*
 * Declares the catalogue controller, its injectable store and its weakly held delegate; the grid
 * and delegate are reached through overridable accessors.
 */
#pragma once
#include <memory>
#include <vector>

#include "custom_elements/BackView.hpp"
#include "managers/AppModel.hpp"
#include "managers/CoreDataManager.hpp"
#include "modules/main/AddAppViewControllerDelegate.hpp"
#include "platform/ui/CollectionView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/ViewController.hpp"

// The service catalogue: 24 services as an icon grid. A pick goes to the
// delegate; a second WhatsApp entry is refused with an alert.
class AddAppViewController : public ui::ViewController,
                             public ui::CollectionViewDataSource,
                             public ui::CollectionViewDelegate {
 public:
  // The default argument is evaluated at each call that omits it; the manager passed in must
  // outlive the controller.
  explicit AddAppViewController(CoreDataManager& coreDataManager = CoreDataManager::shared());

  void viewDidLoad() override;

  // Null until setup has run.
  virtual std::shared_ptr<ui::CollectionView> collectionView() const { return collectionView_; }
  // Null once the owner of the delegate has been released.
  virtual std::shared_ptr<AddAppViewControllerDelegate> delegate() const { return delegate_.lock(); }
  virtual void setDelegate(std::weak_ptr<AddAppViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  virtual void setup();
  virtual void showOneAccountAlert();

  int collectionViewNumberOfItemsInSection(ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAt(ui::CollectionView& collectionView,
                                                                      ui::IndexPath indexPath) override;
  void collectionViewDidSelectItemAt(ui::CollectionView& collectionView, ui::IndexPath indexPath) override;

  const std::shared_ptr<ui::Label> titleLabel;
  const std::shared_ptr<BackView> backView;
  // Fixed for the controller's life; grid item i shows element i.
  const std::vector<AppModel> dataSourse;
  CoreDataManager& coreDataManager;

 private:
  std::shared_ptr<ui::CollectionView> collectionView_;
  // Held weakly so the catalogue never keeps its opener alive.
  std::weak_ptr<AddAppViewControllerDelegate> delegate_;
};
