/*
 * Builds the welcome page's view when it loads. It hides the navigation bar if the page asks, sets
 * the background picture, then adds the picture, the continue button, the title and the
 * description, each label placed relative to the button. The button's action holds the controller
 * weakly and calls the subclass's pressContinueButton, and push hands the next screen to the
 * navigation controller.
 */
#include "modules/welcome/WelcomePageViewController.hpp"

#include "custom_elements/BlueButton.hpp"
#include "modules/welcome/WelcomeRules.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "resources/Assets.hpp"

WelcomePageViewController::WelcomePageViewController(WelcomePage page)
    : titleLabel(std::make_shared<ui::Label>()),
      descrioptionLabel(std::make_shared<ui::Label>()),
      backgroundImageView(std::make_shared<ui::ImageView>()),
      continueButton(std::make_shared<BlueButton>()),
      page_(std::move(page)) {
  // Set here so the button carries its title before viewDidLoad runs setup.
  continueButton->setTitle(page_.buttonTitle);
}

void WelcomePageViewController::viewDidLoad() { setup(); }

void WelcomePageViewController::setup() {
  if (page_.hidesNavigationBar) {
    // Animated; without a navigation controller nothing is hidden.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true, true);
  }
  // A missing picture is a packaging fault: it stops here, before anything is added.
  backgroundImageView->setImage(Assets::loadImage(page_.backgroundImage));

  auto root = view();
  root->addSubview(backgroundImageView);
  // Pinned left and top and centred both ways, so the picture spans the whole view.
  backgroundImageView->makeConstraints([](ui::ConstraintMaker& make) {
    make.left().equalToSuperview();
    make.top().equalToSuperview();
    make.centerX().equalToSuperview();
    make.centerY().equalToSuperview();
  });

  // Weak because the controller owns the button and the button owns this action; a press after the
  // controller is gone does nothing.
  std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
  continueButton->addAction([weakSelf] {
    if (auto self = std::static_pointer_cast<WelcomePageViewController>(weakSelf.lock())) self->pressContinueButton();
  });
  // A screen 844 points tall gives 70; one 667 tall gives 30.
  const double bottomInset = WelcomeRules::continueButtonBottomInset(ui::Screen::mainBounds().height);
  root->addSubview(continueButton);
  continueButton->makeConstraints([bottomInset](ui::ConstraintMaker& make) {
    // 40 in on the left and centred, so the button is the window width less 80.
    make.left().equalToSuperview().offset(40);
    make.bottom().equalToSuperview().offset(-bottomInset);
    make.height().equalTo(54);
    make.centerX().equalToSuperview();
  });

  titleLabel->setText(page_.title);
  titleLabel->setFont(ui::Font::system(32, ui::FontWeight::Bold));
  // Two lines at most; a longer title shrinks to half its size before it is cut.
  titleLabel->setNumberOfLines(2);
  titleLabel->setAdjustsFontSizeToFitWidth(true);
  titleLabel->setMinimumScaleFactor(0.5);
  // As wide as the continue button: the window less 40 points each side.
  titleLabel->setPreferredMaxLayoutWidth(ui::Screen::mainBounds().width - 80);
  root->addSubview(titleLabel);
  titleLabel->makeConstraints([this](ui::ConstraintMaker& make) {
    make.leading().equalTo(ui::leadingOf(continueButton));
    make.bottom().greaterThanOrEqualTo(ui::topOf(continueButton)).offset(-100);
    make.centerX().equalToSuperview();
    // Of the placements the inequalities allow: as close to them as they let.
    make.bottom().equalTo(ui::topOf(continueButton)).offset(-100).priority(ui::kPriorityLow);
  });

  descrioptionLabel->setText(page_.description);
  descrioptionLabel->setFont(ui::Font::system(17, ui::FontWeight::Light));
  // Zero lines lets the description wrap to as many lines as it needs.
  descrioptionLabel->setNumberOfLines(0);
  descrioptionLabel->setPreferredMaxLayoutWidth(ui::Screen::mainBounds().width - 80);
  descrioptionLabel->setAlpha(0.8);
  root->addSubview(descrioptionLabel);
  descrioptionLabel->makeConstraints([this](ui::ConstraintMaker& make) {
    make.leading().equalTo(ui::leadingOf(continueButton));
    make.centerX().equalToSuperview();
    // The top stays at most 25 below the title and the bottom at least 25 above the button; the
    // low-priority equality below pulls the top to exactly 25 when there is room.
    make.top().lessThanOrEqualTo(ui::bottomOf(titleLabel)).offset(25);
    make.bottom().lessThanOrEqualTo(ui::topOf(continueButton)).offset(-25);
    make.top().equalTo(ui::bottomOf(titleLabel)).offset(25).priority(ui::kPriorityLow);
  });
}

void WelcomePageViewController::push(const std::shared_ptr<ui::ViewController>& next) {
  // Animated; with no navigation controller the press does nothing.
  if (auto nav = navigationController()) nav->pushViewController(next, true);
}
