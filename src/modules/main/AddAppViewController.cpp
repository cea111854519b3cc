/*
 * Shows the service catalogue as a grid and hands a picked row to its delegate. Nearly everything
 * is built in setup, which viewDidLoad calls: the back control and its pop action, the title, then
 * a collection view whose data source and delegate are this controller. Cells come from
 * dataSourse, a copy of the catalogue rows taken at construction, so grid indexes match the copy's
 * indexes. A pick first passes AddAppRules::refusesPick, which reads the store lazily; a refused
 * pick shows an alert instead of reaching the delegate.
 */
#include "modules/main/AddAppViewController.hpp"

#include "custom_elements/PresentAlert.hpp"
#include "modules/main/AddAppRules.hpp"
#include "modules/main/views/AddAppCollectionViewCell.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "resources/Assets.hpp"
#include "resources/core/LocalizedStrings.hpp"

namespace {
// The same identifier is used for registering and for dequeuing, so the two must stay equal.
const char* const kCellIdentifier = "AddAppCollectionViewCell";
}

AddAppViewController::AddAppViewController(CoreDataManager& manager)
    : titleLabel(std::make_shared<ui::Label>()),
      backView(std::make_shared<BackView>()),
      dataSourse(AddAppRules::catalogueRows()),
      coreDataManager(manager) {
  // The back control is labelled with the main screen's title.
  backView->backLabel->setText(LocalizedStrings::main_screen_title());
  backView->setup();
}

// Everything, the collection view included, is built here, so collectionView() is null before the
// view loads.
void AddAppViewController::viewDidLoad() { setup(); }

void AddAppViewController::setup() {
  auto root = view();
  // Looked up plainly: without the colour the screen simply has none.
  root->setBackgroundColor(ui::Color::named(Assets::Background().name));
  // The bar is hidden because the back control stands in for it.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);

  root->addSubview(backView);
  // Weak, so the back control's closure does not keep the controller alive.
  std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
  backView->addTapAction([weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    if (auto navigation = self->navigationController()) navigation->popViewController(true);
  });
  backView->makeConstraints([](ui::ConstraintMaker& make) {
    make.top().equalToSuperview().offset(10);
    make.leading().equalToSuperview().offset(25);
    make.height().equalTo(25);
    make.width().equalTo(200);
  });

  root->addSubview(titleLabel);
  titleLabel->setText(LocalizedStrings::add_screen_title());
  titleLabel->setNumberOfLines(1);
  titleLabel->setFont(ui::Font::system(34, ui::FontWeight::Bold));
  titleLabel->setAdjustsFontSizeToFitWidth(true);
  titleLabel->makeConstraints([this](ui::ConstraintMaker& make) {
    // The title hangs from the back control, which is placed first so the constraint has a view to
    // refer to.
    make.top().equalTo(ui::bottomOf(backView)).offset(10);
    make.leading().equalToSuperview().offset(30);
    make.trailing().equalToSuperview().offset(-10);
  });

  // Items are a fifth of the width the screen has now; they keep that size.
  double width = root->width();
  // Before its first layout the root can report a width of zero. In that case the screen's width
  // is used, so 390 gives items 78 wide and 110 high.
  if (width <= 0) width = ui::Screen::mainBounds().width;
  ui::FlowLayout layout;
  layout.itemSize = {width / 5, 110};
  collectionView_ = std::make_shared<ui::CollectionView>(layout);
  collectionView_->setBackgroundColor(ui::Color::clear());
  collectionView_->setShowsScrollIndicator(false);
  collectionView_->registerClass<AddAppCollectionViewCell>(kCellIdentifier);
  // shared_from_this needs the controller to be owned by a shared_ptr already when setup runs.
  auto self = std::static_pointer_cast<AddAppViewController>(shared_from_this());
  collectionView_->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
  collectionView_->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
  root->addSubview(collectionView_);
  collectionView_->makeConstraints([this](ui::ConstraintMaker& make) {
    // The grid fills from 25 below the title to 45 above the bottom. The left inset of 15 is
    // mirrored by centring, which leaves 15 on the right.
    make.top().equalTo(ui::bottomOf(titleLabel)).offset(25);
    make.left().equalToSuperview().offset(15);
    make.centerX().equalToSuperview();
    make.bottom().equalToSuperview().offset(-45);
  });
}

int AddAppViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&, int) {
  // One section, with one item per catalogue row.
  return static_cast<int>(dataSourse.size());
}

std::shared_ptr<ui::CollectionViewCell> AddAppViewController::collectionViewCellForItemAt(ui::CollectionView& collectionView,
                                                                                        ui::IndexPath indexPath) {
  auto cell = collectionView.dequeueReusableCell(kCellIdentifier, indexPath);
  auto appCell = std::dynamic_pointer_cast<AddAppCollectionViewCell>(cell);
  // A cell of another class or an index outside the rows gets a plain empty cell instead of a
  // crash.
  if (!appCell || indexPath.item < 0 || indexPath.item >= static_cast<int>(dataSourse.size()))
    return std::make_shared<ui::CollectionViewCell>();
  // Icon and name only: no menu in the catalogue.
  appCell->configure(dataSourse[static_cast<std::size_t>(indexPath.item)], false);
  return appCell;
}

void AddAppViewController::collectionViewDidSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) {
  // Out-of-range selections are ignored.
  if (indexPath.item < 0 || indexPath.item >= static_cast<int>(dataSourse.size())) return;
  // Copied, so the value passed on to the delegate does not depend on the stored vector.
  const AppModel row = dataSourse[static_cast<std::size_t>(indexPath.item)];
  // The store is read only if the rule needs it, through this lambda.
  if (AddAppRules::refusesPick(row, [this] { return coreDataManager.fetchApps(); })) {
    showOneAccountAlert();
    return;
  }
  // If the delegate is gone, the pick is dropped silently.
  if (auto target = delegate()) target->didSelectApp(row);
}

void AddAppViewController::showOneAccountAlert() {
  // The alert has a localized title, an empty message and a single cancel-style OK button, and it
  // is presented by this controller.
  presentAlert(shared_from_this(), mainBundleLocalizedString("one_accaunt_alert_title"), std::string(),
               ui::AlertController::Style::Alert, LocalizedStrings::error_Ok(), ui::AlertAction::Style::Cancel, {},
               std::nullopt, true, {});
}
