/*
 * Builds the three-step guide screen. The constructor creates every view and gives each step its
 * model and texts. viewDidLoad then runs the three layout passes and finally setup. setup keeps
 * either the continue button or the back control, depending on hasContinueButton, so the opener
 * has to set that flag before the view loads. The continue action pushes the main screen with
 * password creation requested and stores a true flag under "isOndord".
 */
#include "modules/guide/GuideViewController.hpp"

#include "custom_elements/BackView.hpp"
#include "custom_elements/BlueButton.hpp"
#include "custom_elements/GuideStepView.hpp"
#include "managers/UserDefaultsManager.hpp"
#include "modules/guide/GuideRules.hpp"
#include "modules/main/MainViewController.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/Screen.hpp"
#include "resources/Assets.hpp"
#include "resources/core/LocalizedStrings.hpp"

namespace {

// The model is placed before configure() runs, because configure() reads it to fill the step's
// views.
std::shared_ptr<GuideStepView> makeStep(const std::string& title, const std::string& subTitle,
                                        const std::string& imageName) {
  auto step = std::make_shared<GuideStepView>();
  step->model.emplace(GuidModel{title, subTitle, imageName});
  step->configure();
  return step;
}

}  // namespace

// Uses the shared defaults, so the continue button writes to the app-wide store.
GuideViewController::GuideViewController() : GuideViewController(UserDefaultsManager::shared()) {}

GuideViewController::GuideViewController(UserDefaultsManager& userDefaults)
    : titleLabel(std::make_shared<ui::Label>()),
      continueButton(std::make_shared<BlueButton>()),
      backView(std::make_shared<BackView>()),
      stepView1(makeStep(LocalizedStrings::guide_screen_subTitle1(), LocalizedStrings::guide_screen_description1(),
                         "step1")),
      stepView2(makeStep(LocalizedStrings::guide_screen_subTitle2(), LocalizedStrings::guide_screen_description2(),
                         "step2")),
      stepView3(makeStep(LocalizedStrings::guide_screen_subTitle3(), LocalizedStrings::guide_screen_description3(),
                         "step3")),
      userDefaults(userDefaults) {
  continueButton->setTitle(LocalizedStrings::guide_screen_button());
  backView->backLabel->setText(LocalizedStrings::guide_screen_back_button());
  // setup() runs only after the back label has its text.
  backView->setup();
}

void GuideViewController::viewDidLoad() {
  addSubviews();
  setupConstraints();
  configureViews();
  setup();
}

void GuideViewController::addSubviews() {
  // All six views join the root before setupConstraints runs, because those constraints pin views
  // to each other and to the superview.
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           backView, titleLabel, stepView1, stepView2, stepView3, continueButton}) {
    view()->addSubview(v);
  }
}

void GuideViewController::setupConstraints() {
  const double screenHeight = ui::Screen::mainBounds().height;
  // The height is read once and captured by value, so later changes to the screen's bounds do not
  // move the back control.
  backView->makeConstraints([screenHeight](ui::ConstraintMaker& make) {
    make.top().equalToSuperview().offset(GuideRules::backViewTopOffset(screenHeight));
    make.leading().equalToSuperview().offset(25);
    make.height().equalTo(25);
    make.width().equalTo(200);
  });
  titleLabel->makeConstraints([this](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::bottomOf(backView)).offset(15);
    make.leading().equalToSuperview().offset(25);
  });
  stepView1->makeConstraints([this](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::bottomOf(titleLabel)).offset(25);
    make.leading().equalToSuperview();
    make.centerX().equalToSuperview();
  });
  stepView2->makeConstraints([this](ui::ConstraintMaker& make) {
    // Each step's top hangs from the bottom of the step before it, so moving step one moves the
    // whole chain.
    make.top().equalTo(ui::bottomOf(stepView1)).offset(GuideRules::stepSpacing);
    make.leading().equalToSuperview();
    make.centerX().equalToSuperview();
  });
  stepView3->makeConstraints([this](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::bottomOf(stepView2)).offset(GuideRules::stepSpacing);
    make.leading().equalToSuperview();
    make.centerX().equalToSuperview();
  });
  continueButton->makeConstraints([screenHeight](ui::ConstraintMaker& make) {
    make.leading().equalToSuperview().offset(40);
    make.centerX().equalToSuperview();
    // The offset is negated so the inset counts upward from the bottom edge.
    make.bottom().equalToSuperview().offset(-GuideRules::continueButtonBottomInset(screenHeight));
    make.height().equalTo(54);
  });
}

void GuideViewController::configureViews() {
  // Weak captures keep the views' closures from holding the controller alive.
  std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
  backView->addTapAction([weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    if (auto nav = self->navigationController()) nav->popViewController(true);
  });
  titleLabel->setText(LocalizedStrings::guide_screen_title());
  titleLabel->setFont(ui::Font::system(34, ui::FontWeight::Bold));
  // One line, never cut short.
  titleLabel->setTruncatesTail(false);
  continueButton->addAction([weakSelf] {
    // The cast holds because weakSelf came from this object, which is a GuideViewController; once
    // the screen is gone, lock() gives null and the tap does nothing.
    if (auto self = std::static_pointer_cast<GuideViewController>(weakSelf.lock())) self->pressContinueButton();
  });
}

void GuideViewController::setup() {
  view()->setBackgroundColor(Assets::Background().color());
  if (auto nav = navigationController()) nav->setNavigationBarHidden(true, true);
  // Exactly one control stays: without the continue button the back control remains, and with it
  // the back control is taken out.
  if (!hasContinueButton) {
    continueButton->removeFromSuperview();
    return;
  }
  // Its constraints, the title's top among them, go with it.
  backView->removeFromSuperview();
  // With the back control gone, the title needs a new top, pinned 10 below the superview's top.
  titleLabel->makeConstraints([](ui::ConstraintMaker& make) { make.top().equalToSuperview().offset(10); });
}

void GuideViewController::pressContinueButton() {
  auto main = std::make_shared<MainViewController>();
  main->needCreatePassword = true;
  if (auto nav = navigationController()) nav->pushViewController(main, true);
  // The flag is written after the push, so it is set once the main screen has been pushed.
  userDefaults.userDefaults.setBool("isOndord", true);
}
