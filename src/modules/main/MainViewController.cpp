/*
 * Runs the main screen: a tab row over a grid of stored entries, an add button, and a settings
 * button. Both collection views use this controller as data source and delegate and are told apart
 * by kTabRowTag. Their contents live in lists_ and change only through MainRules. The lists are
 * rebuilt from the store on every viewWillAppear and after a save, and patched by afterDelete
 * after a delete. loadView makes a frame-placed root, and setupUI builds the parts and installs a
 * layout handler that calls layoutRoot. viewDidLoad then may show a PIN sheet. The catalogue,
 * rename sheet and grid cells report back to this controller.
 */
#include "modules/main/MainViewController.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "modules/main/AddAppViewController.hpp"
#include "modules/main/views/AddAppCollectionViewCell.hpp"
#include "modules/main/views/TopCollectionViewCell.hpp"
#include "modules/pin/PinViewController.hpp"
#include "modules/rename/ReNameViewController.hpp"
#include "modules/settings/SettingsViewController.hpp"
#include "modules/WebScreens.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/services/ReviewRequest.hpp"
#include "platform/ui/AlertAction.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "resources/Assets.hpp"
#include "resources/core/LocalizedStrings.hpp"


namespace {

const char* const kCellIdentifier = "AddAppCollectionViewCell";
// User-defaults key, set true only when the user accepts the rating prompt; the prompt checks it
// first.
const char* const kIsRateUs = "isRateUs";
// Marks the tab row; any other collection view is treated as the grid.
constexpr int kTabRowTag = 1;
// Wait between a save and the rating check.
constexpr std::chrono::milliseconds kRateUsDelay{500};

// Strictly above 800: a height of 844 counts as tall, while 800 and 667 do not.
bool isTallScreen() { return ui::Screen::mainBounds().height > 800; }

}  // namespace

// The three managers are held by reference and must outlive the screen.
MainViewController::MainViewController(CoreDataManager& coreData, UserDefaultsManager& defaults,
                                       ConfigManager& config)
    : imageView(std::make_shared<ui::ImageView>()),
      titleLabel(std::make_shared<ui::Label>()),
      descriptionLabel(std::make_shared<ui::Label>()),
      settingsButton(std::make_shared<ui::Button>()),
      // A bare rule with nothing inside: placed by frames, it holds no solver of its own.
      lineView(std::make_shared<ui::View>(ui::LayoutMode::Frames)),
      addButton(std::make_shared<BlueButton>()),
      coreDataManager(coreData),
      userDefaults(defaults),
      configManager(config) {
  // The title is set here, before setupUI calls sizeToFit, so the button is measured with its
  // text.
  addButton->setTitle(LocalizedStrings::main_screen_add_button());
}

void MainViewController::viewDidLoad() {
  // The screen is built before any PIN sheet is presented over it.
  setupUI();
  showPasswordIfNeeded();
}

void MainViewController::viewWillAppear(bool animated) {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
  // Runs on every appearance, so returning from the catalogue, a rename or settings reloads the
  // lists and resets the tabs to "All".
  updateData();
  WebScreens::prepareFirstOpenWhenIdle(view());
}

// Only whether pinSheetAtLoad returns a sheet matters here, since presentPinScreen picks the state
// itself. For example, with enterPasssword false and a password set, the unlock sheet is shown and
// enterPasssword turns true. With no password and needCreatePassword true, the new-PIN sheet is
// shown.
void MainViewController::showPasswordIfNeeded() {
  const bool hasPassword = userDefaults.hasPassword();
  if (!MainRules::pinSheetAtLoad(enterPasssword, hasPassword, needCreatePassword)) return;
  presentPinScreen();
  enterPasssword = !enterPasssword;
}

void MainViewController::presentPinScreen() {
  auto pin = std::make_shared<PinViewController>(userDefaults);
  // The choice rests on hasPassword alone, which gives the same state as both branches of
  // pinSheetAtLoad.
  pin->state = userDefaults.hasPassword() ? PinViewController::State::hasPassword
                                                                   : PinViewController::State::enterNewPasswor;
  // Presented over the current context, so the main screen stays beneath the sheet.
  pin->modalPresentationStyle = ui::PresentationStyle::OverCurrentContext;
  present(pin, true);
}

void MainViewController::loadView() {
  // Its parts are placed by frames (see layoutRoot): nothing of this screen
  // joins the window's constraint solver, so a tab switch that changes the
  // grid's content height re-solves nothing around it.
  setView(std::make_shared<ui::View>(ui::LayoutMode::Frames));
}

void MainViewController::setupUI() {
  // The root was made in loadView; setupUI adds every part to it, and layoutRoot later gives each
  // part its frame.
  hidesBackButton = true;
  auto root = view();
  // Looked up plainly: without the colour the screen simply has none.
  root->setBackgroundColor(ui::Color::named(Assets::Background().name));
  // Read once, so the offsets captured below stay fixed for the screen's life.
  const bool tall = isTallScreen();
  auto self = std::static_pointer_cast<MainViewController>(shared_from_this());
  // Closures held by the views capture only this weak pointer, so the views do not keep their own
  // controller alive.
  std::weak_ptr<MainViewController> weakSelf = self;

  root->addSubview(settingsButton);
  settingsButton->setImage(ui::Image::named("gear"));
  settingsButton->addAction([weakSelf] {
    if (auto screen = weakSelf.lock()) screen->pressSettingsButton();
  });

  root->addSubview(titleLabel);
  titleLabel->setText(LocalizedStrings::main_screen_title());
  titleLabel->setFont(ui::Font::system(34, ui::FontWeight::Bold));

  root->addSubview(imageView);
  imageView->setImage(ui::Image::named("mainImage"));

  ui::FlowLayout tabLayout;
  tabLayout.scrollDirection = ui::ScrollDirection::Horizontal;
  tabLayout.estimatedItemSize = ui::Size{};
  tabLayout.sectionInset = ui::EdgeInsets{};
  topCollectionView = std::make_shared<ui::CollectionView>(tabLayout);
  topCollectionView->setBackgroundColor(ui::Color::clear());
  topCollectionView->setScrollEnabled(true);
  topCollectionView->setShowsScrollIndicator(false);
  // The tag is the only thing the shared data-source and delegate methods use to tell the tab row
  // from the grid.
  topCollectionView->tag = kTabRowTag;
  // Each collection view keeps its own registration, so one identifier yields a
  // TopCollectionViewCell here and an AddAppCollectionViewCell in the grid.
  topCollectionView->registerClass<TopCollectionViewCell>(kCellIdentifier);
  topCollectionView->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
  topCollectionView->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
  root->addSubview(topCollectionView);

  root->addSubview(lineView);
  lineView->setBackgroundColor(ui::Color::rgb(170, 170, 170));

  root->addSubview(addButton);
  addButton->setContentInsets(0, 40, 0, 40);
  // Sized to fit: its title in any language, 40 points either side.
  addButton->sizeToFit();
  addButton->addAction([weakSelf] {
    if (auto screen = weakSelf.lock()) screen->pressAddButton();
  });

  root->addSubview(descriptionLabel);
  descriptionLabel->setText(LocalizedStrings::main_screen_description_text());
  descriptionLabel->setFont(ui::Font::system(24));
  descriptionLabel->setTextAlignment(ui::TextAlignment::Center);
  descriptionLabel->setNumberOfLines(2);
  descriptionLabel->setAdjustsFontSizeToFitWidth(true);
  descriptionLabel->setMinimumScaleFactor(0.5);
  // Its lines break at the width it has between its margins of 90.
  descriptionLabel->setPreferredMaxLayoutWidth(ui::Screen::mainBounds().width - 180);

  // Items are a fifth of the width the screen has now; they keep that size.
  double width = root->width();
  // A zero width before the first layout falls back to the screen's width; 390 gives grid items 78
  // wide and 110 high.
  if (width <= 0) width = ui::Screen::mainBounds().width;
  ui::FlowLayout gridLayout;
  gridLayout.itemSize = {width / 5, 110};
  collectionView = std::make_shared<ui::CollectionView>(gridLayout);
  collectionView->setBackgroundColor(ui::Color::clear());
  collectionView->setShowsScrollIndicator(false);
  collectionView->registerClass<AddAppCollectionViewCell>(kCellIdentifier);
  collectionView->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
  collectionView->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
  root->addSubview(collectionView);

  // Placed in code at every layout, from the screen's size.
  const double settingsTop = tall ? 0 : 10;
  // The gap between the description's bottom and the add button: 60 on tall screens, 20 otherwise.
  const double descriptionGap = tall ? 60 : 20;
  root->setLayoutHandler([weakSelf, settingsTop, descriptionGap](ui::Size bounds) {
    // After the screen is released the handler does nothing.
    if (auto screen = weakSelf.lock()) screen->layoutRoot(bounds, settingsTop, descriptionGap);
  });
  // The screen takes the room its window gives it and asks for none.
  root->setSizeHandler([](double) { return ui::Size{}; });
}

// Trace for a 390 by 844 tall screen with a 41-high title. Settings goes at x 340, y 0. The title
// top is 45, and the image and tab row both start at 101; updateUI shows only one of them at a
// time. The line is at 166 and the grid top at 187. The add button top is 729, and the grid is 729
// - 10 - 187 = 532 high.
void MainViewController::layoutRoot(ui::Size bounds, double settingsTop, double descriptionGap) {
  const double width = bounds.width, height = bounds.height;
  // Frames run from the leading edge and are mirrored right to left; the
  // tab row is the one part held by its left and right edges (25 from the
  // left, out to the right edge) in either direction.
  const bool rightToLeft = view()->isRightToLeft();

  // A 30-point square, 20 from the right edge.
  settingsButton->setFrame({width - 20 - 30, settingsTop, 30, 30});

  // One line of the 34-point title, across the screen, as tall as its text.
  const double titleTop = settingsTop + 30 + 15;
  const double titleWidth = std::max(0.0, width - 50);
  // The height comes from the text measured at the title's width, so a longer localized title
  // pushes everything below it down.
  const double titleHeight = titleLabel->preferredSize(titleWidth).height;
  titleLabel->setFrame({25, titleTop, titleWidth, titleHeight});

  const double belowTitle = titleTop + titleHeight + 15;
  imageView->setFrame({25, belowTitle, std::max(0.0, width - 50), 330});
  const double rowWidth = std::max(0.0, width - 25);
  // In right-to-left layouts x is 0, and mirroring turns that into 390 - 0 - 365 = 25, so the row
  // still starts 25 from the left.
  if (topCollectionView) topCollectionView->setFrame({rightToLeft ? 0.0 : 25.0, belowTitle, rowWidth, 50});
  const double lineTop = belowTitle + 50 + 15;
  lineView->setFrame({0, lineTop, width, 1});

  const double addWidth = addButton->preferredSize().width;
  const double addTop = height - 60 - 55;
  // Centred, the odd half point to the left in either direction.
  const double addLeft = std::floor((width - addWidth) / 2);
  addButton->setFrame({rightToLeft ? width - addWidth - addLeft : addLeft, addTop, addWidth, 55});

  const double descriptionWidth = std::max(0.0, width - 180);
  const double descriptionHeight = descriptionLabel->preferredSize(descriptionWidth).height;
  // The description's bottom sits descriptionGap above the add button, so its top rises as its
  // text grows.
  descriptionLabel->setFrame({90, addTop - descriptionGap - descriptionHeight, descriptionWidth, descriptionHeight});

  // The grid takes the room that is left between the separator and the button.
  const double gridTop = lineTop + 1 + 20;
  // The grid ends 10 above the add button; on a very short screen its height clamps to 0 rather
  // than going negative.
  if (collectionView)
    collectionView->setFrame({20, gridTop, std::max(0.0, width - 40), std::max(0.0, addTop - 10 - gridTop)});
}

void MainViewController::updateData() {
  // rebuild selects "All" again, so any tab the user had chosen is lost.
  MainRules::rebuild(lists_, coreDataManager.fetchApps(), LocalizedStrings::main_screen_all_button());
  updateUI();
}

void MainViewController::updateUI() {
  // With no entries, the image and description are shown and the tabs and line are hidden; with
  // entries, the reverse.
  const bool empty = lists_.appDatasourse.empty();
  if (topCollectionView) topCollectionView->setHidden(empty);
  lineView->setHidden(empty);
  imageView->setHidden(!empty);
  descriptionLabel->setHidden(!empty);
  if (topCollectionView) topCollectionView->reloadData();
  if (collectionView) collectionView->reloadData();
}

void MainViewController::reloadAfterDelete() {
  // afterDelete re-reads the store itself and returns what the screen must still do: nothing, a
  // full rebuild, or just a redraw.
  switch (MainRules::afterDelete(lists_, coreDataManager.fetchApps(), LocalizedStrings::main_screen_all_button())) {
    case MainRules::AfterDelete::nothing: break;
    case MainRules::AfterDelete::rebuild: updateData(); break;
    case MainRules::AfterDelete::updateUI: updateUI(); break;
  }
}

void MainViewController::scheduleRateUs() {
  // The block keeps the screen alive until it has run.
  auto self = std::static_pointer_cast<MainViewController>(shared_from_this());
  dispatch::MainQueue::after(kRateUsDelay, [self] {
    // The flag and the entry count are read when the block runs, 500 ms after the save, not at the
    // moment of the save.
    const bool isRateUs = self->userDefaults.userDefaults.boolForKey(kIsRateUs);
    // For example, a save that leaves 3 entries asks if the user has not yet accepted; a save that
    // leaves 4 does not.
    if (MainRules::shouldAskForRating(isRateUs, self->lists_.appDatasourse.size())) self->showRateUsAlert();
  });
}

void MainViewController::showRateUsAlert() {
  auto alert = ui::AlertController::create(LocalizedStrings::rete_us_alert_title(), std::string(),
                                           ui::AlertController::Style::Alert);
  // "No" has no handler and leaves the flag unset, so the prompt can return at the next qualifying
  // count.
  alert->addAction(ui::AlertAction::create(LocalizedStrings::rete_us_alert_no(), ui::AlertAction::Style::Default));
  std::weak_ptr<MainViewController> weakSelf = std::static_pointer_cast<MainViewController>(shared_from_this());
  auto yes = ui::AlertAction::create(LocalizedStrings::rete_us_alert_yes(), ui::AlertAction::Style::Default,
                                     [weakSelf](ui::AlertAction&) {
                                       // The review request goes out even if the screen is gone;
                                       // only the flag write needs it.
                                       services::ReviewRequest::requestReview();
                                       if (auto screen = weakSelf.lock())
                                         screen->userDefaults.userDefaults.setBool(kIsRateUs, true);
                                     });
  alert->addAction(yes);
  alert->setPreferredAction(yes);
  present(alert, true);
}

void MainViewController::pressAddButton() {
  auto navigation = navigationController();
  // Without a navigation controller the button does nothing.
  if (!navigation) return;
  auto catalogue = std::make_shared<AddAppViewController>(coreDataManager);
  // The catalogue holds this screen weakly, and its pick arrives here in didSelectApp.
  catalogue->setDelegate(std::static_pointer_cast<MainViewController>(shared_from_this()));
  navigation->pushViewController(catalogue, true);
}

void MainViewController::pressSettingsButton() {
  if (auto navigation = navigationController())
    navigation->pushViewController(std::make_shared<SettingsViewController>(), true);
}

int MainViewController::collectionViewNumberOfItemsInSection(ui::CollectionView& view, int) {
  // Tabs come from titleDataSourse and grid items from filterAppDatasourse, which already holds
  // only the selected tab's entries.
  if (view.tag == kTabRowTag) return static_cast<int>(lists_.titleDataSourse.size());
  return static_cast<int>(lists_.filterAppDatasourse.size());
}

std::shared_ptr<ui::CollectionViewCell> MainViewController::collectionViewCellForItemAt(ui::CollectionView& view,
                                                                                       ui::IndexPath indexPath) {
  auto cell = view.dequeueReusableCell(kCellIdentifier, indexPath);
  const auto item = static_cast<std::size_t>(indexPath.item);
  if (view.tag == kTabRowTag) {
    auto tabCell = std::dynamic_pointer_cast<TopCollectionViewCell>(cell);
    // A cell of the wrong class or an out-of-range index yields an empty cell.
    if (!tabCell || indexPath.item < 0 || item >= lists_.titleDataSourse.size())
      return std::make_shared<ui::CollectionViewCell>();
    const auto& tab = lists_.titleDataSourse[item];
    tabCell->configure(tab.text, tab.isSelected);
    return tabCell;
  }
  auto appCell = std::dynamic_pointer_cast<AddAppCollectionViewCell>(cell);
  // Negative items are caught before entryAt, which checks the upper bound.
  auto entry = indexPath.item < 0 ? std::nullopt : MainRules::entryAt(lists_, item);
  if (!appCell || !entry) return std::make_shared<ui::CollectionViewCell>();
  // Each grid cell reports back to this screen, and true asks for the full entry cell, not the
  // catalogue's icon-only form.
  appCell->delegate = std::static_pointer_cast<MainViewController>(shared_from_this());
  appCell->configure(*entry, true);
  return appCell;
}

std::optional<ui::Size> MainViewController::collectionViewSizeForItemAt(ui::CollectionView& view,
                                                                       ui::IndexPath indexPath) {
  // The grid gets no size from here; only tab chips are sized.
  if (view.tag != kTabRowTag) return std::nullopt;
  auto chip = view.cellForItem(indexPath);
  // A chip the view cannot yet return gets no size.
  if (!chip) return std::nullopt;
  // Chips of one row share one height, the tallest chip's: a title in
  // another script brings its own font's line height, and a chip sized by it
  // alone would stand shorter or taller than its neighbours. The row is laid
  // out from its first item on, so the height is found once per layout.
  if (indexPath.item == 0) {
    tabChipHeight_ = 0;
    // The loop walks cells from item 0 until cellForItem returns null. For chips 32, 36 and 32
    // high, every chip is given a height of 36.
    for (int i = 0;; ++i) {
      auto other = view.cellForItem({0, i});
      if (!other) break;
      tabChipHeight_ = std::max(tabChipHeight_, other->preferredSize().height);
    }
  }
  const ui::Size own = chip->preferredSize();
  return ui::Size{own.width, std::max(own.height, tabChipHeight_)};
}

void MainViewController::collectionViewDidSelectItemAt(ui::CollectionView& view, ui::IndexPath indexPath) {
  if (indexPath.item < 0) return;
  // A tap on a chip changes the filter; a tap on a grid item opens that entry.
  if (view.tag == kTabRowTag) selectTab(static_cast<std::size_t>(indexPath.item));
  else openEntry(static_cast<std::size_t>(indexPath.item));
}

void MainViewController::selectTab(std::size_t index) {
  // An index with no tab leaves everything as it was.
  if (!MainRules::selectTab(lists_, index, LocalizedStrings::main_screen_all_button())) return;
  // Both views reload: the grid for the new entries and the row for the new highlight.
  if (collectionView) collectionView->reloadData();
  if (topCollectionView) topCollectionView->reloadData();
}

void MainViewController::openEntry(std::size_t item) {
  auto entry = MainRules::entryAt(lists_, item);
  // A stale index opens nothing.
  if (!entry) return;
  present(WebScreens::entryScreen(*entry), true);
}

void MainViewController::didSelectApp(const AppModel& app) {
  // A new pick opens the rename sheet in its default state; renameApp sets saveChangeApp instead.
  auto sheet = std::make_shared<ReNameViewController>(coreDataManager);
  sheet->model = app;
  sheet->delegate = std::static_pointer_cast<MainViewController>(shared_from_this());
  sheet->modalPresentationStyle = ui::PresentationStyle::OverCurrentContext;
  present(sheet, true);
}

void MainViewController::renameApp(const AppModel& model) {
  auto sheet = std::make_shared<ReNameViewController>(coreDataManager);
  sheet->modalPresentationStyle = ui::PresentationStyle::OverCurrentContext;
  sheet->state = ReNameViewController::State::saveChangeApp;
  sheet->delegate = std::static_pointer_cast<MainViewController>(shared_from_this());
  sheet->model = model;
  present(sheet, true);
}

void MainViewController::deleteApp(const AppModel& model) {
  coreDataManager.deleteApp(model);
  // The delete goes to the store first, so reloadAfterDelete reads lists without the deleted
  // entry.
  reloadAfterDelete();
}

void MainViewController::didSaveApp() {
  // The lists are rebuilt before the rating check, so the check counts the entry just saved.
  updateData();
  if (configManager.showAlert()) scheduleRateUs();
}
