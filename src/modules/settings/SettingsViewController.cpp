/*
 * Runs the settings screen: a back control, a title and a one-section list of seven rows, with
 * each tap dispatched through SettingsRules' action table. The parts are placed by hand in a
 * layout handler rather than by constraints. The row count comes from SettingsRules::actions(),
 * while cell contents come from the rows cached at construction. The first row's switch, reached
 * through the cells' delegate, presents the PIN sheet. The list reloads when that sheet is
 * dismissed and whenever the screen reappears, so the switch keeps up with the stored flag.
 */
#include "modules/settings/SettingsViewController.hpp"

#include <algorithm>

#include "custom_elements/BackView.hpp"
#include "managers/ConfigManager.hpp"
#include "modules/guide/GuideViewController.hpp"
#include "modules/pin/PinViewController.hpp"
#include "modules/settings/SettingsRules.hpp"
#include "modules/WebScreens.hpp"
#include "modules/settings/views/SettingsCollectionViewCell.hpp"
#include "platform/services/ReviewRequest.hpp"
#include "platform/services/ShareSheet.hpp"
#include "platform/services/core/Analytics.hpp"
#include "platform/services/core/Bundle.hpp"
#include "platform/services/core/MailComposer.hpp"
#include "platform/services/core/SystemInfo.hpp"
#include "platform/services/core/URLOpener.hpp"
#include "platform/ui/AlertAction.hpp"
#include "platform/ui/AlertController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "resources/Assets.hpp"
#include "resources/core/LocalizedStrings.hpp"

namespace {

// Registration and dequeue must use this same identifier.
const char* const kCellIdentifier = "SettingsCollectionViewCell";

std::shared_ptr<BackView> makeBackView() {
  auto back = std::make_shared<BackView>();
  back->backLabel->setText(LocalizedStrings::settings_screen_back_button());
  back->setup();
  return back;
}

}  // namespace

SettingsViewController::SettingsViewController() : SettingsViewController(ConfigManager::shared()) {}

SettingsViewController::SettingsViewController(ConfigManager& configManager)
    : titleLabel(std::make_shared<ui::Label>()),
      backView(makeBackView()),
      configManager(configManager),
      dataSourse(SettingsRules::rows()) {}

// Used for callbacks and delegates; like shared_from_this, it needs the screen to be held by a
// shared_ptr already, so the constructor never calls it.
std::shared_ptr<SettingsViewController> SettingsViewController::self() {
  return std::static_pointer_cast<SettingsViewController>(shared_from_this());
}

void SettingsViewController::loadView() {
  // Its parts are placed by frames (see setup).
  setView(std::make_shared<ui::View>(ui::LayoutMode::Frames));
}

void SettingsViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setup();
}

void SettingsViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // The bar is hidden because the back control stands in for it.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
  // The PIN switch follows the stored flag each time the screen comes back.
  if (collectionView) collectionView->reloadData();
}

void SettingsViewController::presentedViewControllerDidDismiss(ui::ViewController& dismissed) {
  // However the PIN sheet ended (a PIN set, the lock switched off, a write
  // that failed, the close button), the switch shows what is stored now.
  if (dynamic_cast<PinViewController*>(&dismissed) && collectionView) collectionView->reloadData();
}

void SettingsViewController::setup() {
  auto root = view();
  root->setBackgroundColor(Assets::Background().color());
  // This is read once here, so a config change after loading does not alter what the rate row
  // does.
  isShowAlert = configManager.showAlert();

  root->addSubview(backView);
  std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
  // Captured weakly so the back control does not keep the screen alive.
  backView->addTapAction([weakSelf] {
    auto screen = weakSelf.lock();
    if (!screen) return;
    if (auto navigation = screen->navigationController()) navigation->popViewController(true);
  });
  root->addSubview(titleLabel);
  titleLabel->setText(LocalizedStrings::settings_screen_title());
  titleLabel->setFont(ui::Font::system(34, ui::FontWeight::Bold));
  titleLabel->setTruncatesTail(false);

  collectionView = std::make_shared<ui::CollectionView>();
  collectionView->setBackgroundColor(ui::Color::clear());
  collectionView->registerClass<SettingsCollectionViewCell>(kCellIdentifier);
  collectionView->setShowsScrollIndicator(false);
  // The layout and the data source get a weak pointer, so the list never keeps its own screen
  // alive.
  auto weakScreen = std::weak_ptr<SettingsViewController>(self());
  listLayout_ = ui::ListLayout::install(
      *collectionView,
      [weakScreen]() -> std::optional<ui::ListSection> {
        auto screen = weakScreen.lock();
        // Once the screen is gone, the layout gets no section.
        if (!screen) return std::nullopt;
        return screen->rowsSectionLayout();
      },
      weakScreen);
  collectionView->setDataSource(weakScreen);
  root->addSubview(collectionView);

  // Placed in code at every layout, from the screen's size: nothing that
  // happens while the screen is covered or sliding back in can leave the
  // title stretched or the list without room.
  const double backTop = ui::Screen::mainBounds().height > 800 ? 0 : 10;
  std::weak_ptr<SettingsViewController> weakLayout = self();
  root->setLayoutHandler([weakLayout, backTop](ui::Size bounds) {
    auto screen = weakLayout.lock();
    if (!screen) return;
    screen->layoutRoot(bounds, backTop);
  });
  // The screen takes the room its window gives it and asks for none.
  root->setSizeHandler([](double) { return ui::Size{}; });
}

void SettingsViewController::layoutRoot(ui::Size bounds, double backTop) {
  // For bounds 390 by 844 with backTop 0: the title starts at 37 and is 330 wide; if it is 41
  // high, the list starts at 93 with frame 15, 93, 360, 741.
  backView->setFrame({25, backTop, 200, 25});
  // 25 is the back control's height, and 12 is the gap below it.
  const double titleTop = backTop + 25 + 12;
  // The title keeps its own height; its width runs to the same margin on
  // the trailing side, so the whole word has room.
  const double titleWidth = std::max(0.0, bounds.width - 60);
  // The height is measured for the chosen width, so a wrapped title pushes the list down.
  const double titleHeight = titleLabel->preferredSize(titleWidth).height;
  titleLabel->setFrame({30, titleTop, titleWidth, titleHeight});
  // The list does not exist before setup has run.
  if (!collectionView) return;
  const double listTop = titleTop + titleHeight + 15;
  // Clamping to 0 keeps the frames valid when the bounds are tiny or not yet set.
  collectionView->setFrame({15, listTop, std::max(0.0, bounds.width - 30), std::max(0.0, bounds.height - 10 - listTop)});
}

ui::ListSection SettingsViewController::rowsSectionLayout() {
  ui::ListSection section;
  // Rows are about 50 high, 10 apart, with 10 of space above the first row.
  section.estimatedRowHeight = 50;
  section.interGroupSpacing = 10;
  section.contentInsets = {10, 0, 0, 0};
  return section;
}

int SettingsViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&, int) {
  // The count comes from the action table; the cell method below still checks the index against
  // the cached rows.
  return static_cast<int>(SettingsRules::actions().size());
}

std::shared_ptr<ui::CollectionViewCell> SettingsViewController::collectionViewCellForItemAt(
    ui::CollectionView& view, ui::IndexPath indexPath) {
  auto dequeued = view.dequeueReusableCell(kCellIdentifier, indexPath);
  auto cell = std::dynamic_pointer_cast<SettingsCollectionViewCell>(dequeued);
  const auto item = static_cast<std::size_t>(indexPath.item);
  // A cell of the wrong type or an index past the rows gets a blank plain cell instead of a crash.
  if (!cell || item >= dataSourse.size()) return std::make_shared<ui::CollectionViewCell>();
  // The cell's delegate is set to the screen, which is how the switch reaches switchChanged.
  cell->delegate = self();
  cell->configure(dataSourse[item]);
  return cell;
}

void SettingsViewController::collectionViewDidSelectItemAt(ui::CollectionView&, ui::IndexPath indexPath) {
  const auto& actions = SettingsRules::actions();
  // Indexes outside the table are ignored.
  if (indexPath.item < 0 || indexPath.item >= static_cast<int>(actions.size())) return;
  switch (actions[static_cast<std::size_t>(indexPath.item)]) {
    case SettingsAction::none:
      break;
    case SettingsAction::showGuide:
      showGuide();
      break;
    case SettingsAction::shareApp:
      shareApp();
      break;
    case SettingsAction::sendSupportMail:
      sendSupportMail();
      break;
    case SettingsAction::rateUs:
      // With the config's alert flag set, the user is asked first; otherwise the store page opens
      // at once.
      if (isShowAlert) showRateUsAlert();
      else openStorePage();
      break;
    case SettingsAction::openTerms:
      openTerms();
      break;
    case SettingsAction::openPrivacy:
      openPrivacy();
      break;
  }
}

void SettingsViewController::showGuide() {
  auto guide = std::make_shared<GuideViewController>();
  guide->hasContinueButton = false;
  // Without a navigation controller, nothing is shown.
  if (auto navigation = navigationController()) navigation->pushViewController(guide, true);
}

void SettingsViewController::switchChanged(bool isOn) {
  auto pin = std::make_shared<PinViewController>();
  pin->modalPresentationStyle = ui::PresentationStyle::OverCurrentContext;
  // Turning the switch on starts setting a new PIN; turning it off asks for the current PIN before
  // the lock is switched off.
  pin->state = isOn ? PinViewController::State::enterNewPasswor : PinViewController::State::confirmToReset;
  auto screen = self();
  // Lets the sheet reload the list, so the switch shows the result.
  pin->updateUI = [screen] {
    if (screen->collectionView) screen->collectionView->reloadData();
  };
  present(pin, true);
}

void SettingsViewController::shareApp() {
  auto address = SettingsRules::storePageAddress(*services::Bundle::main());
  // Nothing is shared when the store address cannot be built.
  if (!address || address->empty()) return;
  present(std::make_shared<services::ShareSheet>(*address), true);
}

void SettingsViewController::sendSupportMail() {
  auto bundle = services::Bundle::main();
  const std::string version = SettingsRules::appVersion(*bundle);
  const std::string osVersion = services::SystemInfo::systemVersion();
  // When mail cannot be sent, the method returns silently and no message is shown.
  if (!services::MailComposer::canSendMail()) return;
  auto composer = services::MailComposer::create();
  composer->setMailComposeDelegate(self());
  std::vector<std::string> recipients;
  // With no support address, the composer still opens, just without a recipient.
  if (auto support = SettingsRules::supportAddress(*bundle)) recipients.push_back(*support);
  composer->setToRecipients(std::move(recipients));
  composer->setSubject(SettingsRules::supportMailSubject);
  composer->setMessageBody(SettingsRules::supportMailBody(version, osVersion), false);
  composer->compose();
}

void SettingsViewController::mailComposeControllerDidFinish(services::MailComposer&, services::MailComposeResult,
                                                            const std::optional<std::string>&) {
  // The mail program has the message now (or could not take it); whichever,
  // there is nothing left of it here to close.
}

void SettingsViewController::showRateUsAlert() {
  // The alert has a title and an empty message.
  auto alert = ui::AlertController::create(LocalizedStrings::rete_us_alert_title(), std::string(),
                                           ui::AlertController::Style::Alert);
  auto screen = self();
  auto yes = ui::AlertAction::create(LocalizedStrings::rete_us_alert_yes(), ui::AlertAction::Style::Default,
                                     [screen](ui::AlertAction&) {
                                       services::Analytics::logEvent("rate_us_settings_yes");
                                       screen->openStorePage();
                                       services::ReviewRequest::requestReview();
                                     });
  auto no = ui::AlertAction::create(LocalizedStrings::rete_us_alert_no(), ui::AlertAction::Style::Default,
                                    [screen](ui::AlertAction&) {
                                      services::Analytics::logEvent("rate_us_settings_no");
                                      screen->sendSupportMail();
                                    });
  alert->addAction(no);
  alert->addAction(yes);
  // No is added first, and yes is marked as the preferred action.
  alert->setPreferredAction(yes);
  present(alert, true);
}

void SettingsViewController::openStorePage() {
  auto address = SettingsRules::storePageAddress(*services::Bundle::main());
  // No store address means nothing opens.
  if (!address) return;
  services::URLOpener::shared().open(*address);
}

void SettingsViewController::openTerms() {
  // An absent address becomes empty text, and showWebPage presents a page only when URLOpener::url
  // gives a value for it.
  showWebPage(SettingsRules::termsPageAddress(*services::Bundle::main()).value_or(""));
}

void SettingsViewController::openPrivacy() {
  showWebPage(SettingsRules::privacyPageAddress(*services::Bundle::main()).value_or(""));
}

void SettingsViewController::showWebPage(const std::string& address) {
  auto url = services::URLOpener::url(address);
  // When the text does not make a URL, no page is shown.
  if (!url) return;
  present(WebScreens::documentScreen(*url), true);
}
