#include "modules/welcome/controller2/WelcomeTourViewController.hpp"

#include "custom_elements/AppFont.hpp"
#include "custom_elements/BlueButton.hpp"
#include "modules/guide/GuideViewController.hpp"
#include "modules/welcome/controller2/WelcomeTourRules.hpp"
#include "modules/welcome/controller2/views/WelcomeTourCell.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/PagingStrip.hpp"
#include "platform/ui/Screen.hpp"
#include "resources/core/LocalizedStrings.hpp"

namespace {

bool compactPhone() {
  const auto bounds = ui::Screen::mainBounds();
  return WelcomeTourRules::isCompactPhone(bounds.width, bounds.height,
                                          WelcomeTourRules::isPhoneIdiom(bounds.width, bounds.height));
}

}  // namespace

WelcomeTourViewController::WelcomeTourViewController(std::vector<WelcomeTourItem> items)
    : containerView(makeContainerView()), continueButton(makeContinueButton()), items(std::move(items)) {}

std::shared_ptr<ui::PagingStrip> WelcomeTourViewController::makeContainerView() {
  // Pages are as large as the window at all times; a resized window keeps
  // the page in view.
  return std::make_shared<ui::PagingStrip>(ui::Screen::mainBounds());
}

std::shared_ptr<BlueButton> WelcomeTourViewController::makeContinueButton() {
  auto button = std::make_shared<BlueButton>();
  button->setTitle(LocalizedStrings::first_welcome_screen_button());
  button->setTitleColor(ui::Color::white());
  button->setFont(appFont(ui::FontWeight::Bold, 20).value_or(ui::Font::system(20, ui::FontWeight::Bold)));
  button->setCornerRadius(10);
  return button;
}

void WelcomeTourViewController::viewDidLoad() {
  // The bar stays as it is; only its back control goes.
  hidesBackButton = true;

  view()->addSubview(containerView);
  // Left and right rather than leading and trailing: the strip has its own
  // left-to-right direction, and it fills the view either way.
  containerView->makeConstraints([](ui::ConstraintMaker& make) {
    make.top().equalToSuperview();
    make.bottom().equalToSuperview();
    make.left().equalToSuperview();
    make.right().equalToSuperview();
  });
  containerView->reloadPages(numberOfItems(), [this](int index) { return cellForItem(index); });
  containerView->setMirroredHorizontally(WelcomeTourRules::mirrorsStrip(ui::Application::isRightToLeft()));

  const double bottomInset = WelcomeTourRules::metrics(compactPhone()).continueButtonBottomInset;
  view()->addSubview(continueButton);
  continueButton->makeConstraints([bottomInset](ui::ConstraintMaker& make) {
    make.bottom().equalToSuperview().offset(-bottomInset);
    make.leading().equalToSuperview().offset(50);
    make.trailing().equalToSuperview().offset(-50);
    make.height().equalTo(56);
  });
  std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
  continueButton->addAction([weakSelf] {
    if (auto self = std::static_pointer_cast<WelcomeTourViewController>(weakSelf.lock())) self->onContinue();
  });
}

int WelcomeTourViewController::numberOfItems() const { return static_cast<int>(items.size()); }

std::shared_ptr<ui::View> WelcomeTourViewController::cellForItem(int index) const {
  auto cell = std::make_shared<WelcomeTourCell>();
  const auto& item = items.at(static_cast<size_t>(index));
  cell->imageView->setImage(item.image);
  cell->titleLabel->setText(item.title);
  cell->infoLabel->setText(item.info);
  // Undoes the strip's mirror so the page reads normally.
  cell->contentView->setMirroredHorizontally(WelcomeTourRules::mirrorsPageContent(ui::Application::isRightToLeft()));
  return cell;
}

void WelcomeTourViewController::onContinue() {
  const auto action = WelcomeTourRules::onContinue(containerView->visiblePageIndices(), numberOfItems());
  switch (action.kind) {
    case WelcomeTourRules::ContinueAction::Kind::Nothing: return;
    case WelcomeTourRules::ContinueAction::Kind::Finish: finishTour(); return;
    case WelcomeTourRules::ContinueAction::Kind::ScrollTo: containerView->scrollToPage(action.target, true); return;
  }
}

void WelcomeTourViewController::finishTour() {
  if (auto observer = delegate.lock()) observer->welcomeTourDidFinish();
  if (auto nav = navigationController()) nav->pushViewController(std::make_shared<GuideViewController>(), true);
}
