#include "modules/welcome/controller2/WelcomeTourViewController.hpp"

#include <algorithm>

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

void WelcomeTourViewController::loadView() {
  // Laid out by frames at every layout, so the continue button's inset is
  // the one the window's size calls for now, also after a resize.
  auto root = std::make_shared<ui::View>(ui::LayoutMode::Frames);
  root->setBackgroundColor(ui::Color::systemBackground());
  setView(root);
}

void WelcomeTourViewController::viewDidLoad() {
  // The bar stays as it is; only its back control goes.
  hidesBackButton = true;

  view()->addSubview(containerView);
  containerView->reloadPages(numberOfItems(), [this](int index) { return cellForItem(index); });
  containerView->setMirroredHorizontally(WelcomeTourRules::mirrorsStrip(ui::Application::isRightToLeft()));

  view()->addSubview(continueButton);
  // The strip fills the view (it keeps its own left-to-right order either
  // way); the button lies over it, 50 in from each side, 56 tall.
  view()->setLayoutHandler([strip = containerView, button = continueButton](ui::Size bounds) {
    strip->setFrame({0, 0, bounds.width, bounds.height});
    const double bottomInset = WelcomeTourRules::metrics(compactPhone()).continueButtonBottomInset;
    button->setFrame({50, bounds.height - bottomInset - 56, std::max(0.0, bounds.width - 100), 56});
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
