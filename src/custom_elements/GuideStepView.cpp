#include "custom_elements/GuideStepView.hpp"

#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layout.hpp"
#include "platform/ui/Screen.hpp"

GuideStepView::GuideStepView()
    : titleLable(std::make_shared<ui::Label>()),
      subTitleLabel(std::make_shared<ui::Label>()),
      imageView(std::make_shared<ui::ImageView>()) {}

void GuideStepView::configure() {
  // A plain lookup: a missing picture leaves the step without one.
  imageView->setImage(ui::Image::named(model ? model->imageName : ""));
  addSubview(imageView);
  imageView->makeConstraints([](ui::ConstraintMaker& make) {
    make.leading().equalToSuperview();
    make.top().equalToSuperview().offset(5);
    make.width().equalTo(145);
    make.height().equalTo(130);
  });

  titleLable->setText(model ? model->title : "");
  titleLable->setFont(ui::Font::system(20, ui::FontWeight::Semibold));
  addSubview(titleLable);
  titleLable->makeConstraints([this](ui::ConstraintMaker& make) {
    make.top().equalTo(ui::topOf(imageView));
    make.leading().equalTo(ui::trailingOf(imageView)).offset(15);
  });

  subTitleLabel->setText(model ? model->subTitle : "");
  subTitleLabel->setNumberOfLines(0);
  subTitleLabel->setFont(ui::Font::system(17, ui::FontWeight::Light));
  addSubview(subTitleLabel);
  subTitleLabel->makeConstraints([this](ui::ConstraintMaker& make) {
    make.leading().equalTo(ui::leadingOf(titleLable));
    make.trailing().equalToSuperview().offset(-40);
    make.top().equalTo(ui::bottomOf(titleLable)).offset(8);
  });

  // A step has no height of its own (the guide spaces steps 145 points
  // apart): its text breaks at the width the window leaves it and runs on
  // below the picture when it needs more lines.
  subTitleLabel->setPreferredMaxLayoutWidth(ui::Screen::mainBounds().width - 145 - 15 - 40);
}
