#include "custom_elements/GuideStepView.hpp"

#include <algorithm>

#include "platform/ui/Image.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

GuideStepView::GuideStepView()
    : View(ui::LayoutMode::Frames),
      titleLable(std::make_shared<ui::Label>()),
      subTitleLabel(std::make_shared<ui::Label>()),
      imageView(std::make_shared<ui::ImageView>()) {}

void GuideStepView::configure() {
  // A plain lookup: a missing picture leaves the step without one.
  imageView->setImage(ui::Image::named(model ? model->imageName : ""));
  addSubview(imageView);

  titleLable->setText(model ? model->title : "");
  titleLable->setFont(ui::Font::system(20, ui::FontWeight::Semibold));
  addSubview(titleLable);

  subTitleLabel->setText(model ? model->subTitle : "");
  subTitleLabel->setNumberOfLines(0);
  subTitleLabel->setFont(ui::Font::system(17, ui::FontWeight::Light));
  addSubview(subTitleLabel);

  // Placed from the step's width at every layout, so the text breaks at the
  // width the window leaves it now, whichever way the window was resized:
  // the picture 5 below the top, 145 by 130; the title 15 after it, level
  // with its top; the description 8 under the title, 40 short of the end.
  setLayoutHandler([this](ui::Size bounds) {
    constexpr double kTextLeading = 145 + 15;
    imageView->setFrame({0, 5, 145, 130});
    const ui::Size title = titleLable->preferredSize(-1);
    const double titleWidth = std::min(title.width, std::max(0.0, bounds.width - kTextLeading));
    titleLable->setFrame({kTextLeading, 5, titleWidth, title.height});
    const double textWidth = std::max(0.0, bounds.width - kTextLeading - 40);
    subTitleLabel->setFrame(
        {kTextLeading, 5 + title.height + 8, textWidth, subTitleLabel->preferredSize(textWidth).height});
  });
  // A step has no size of its own (the guide spaces steps 145 points apart
  // and gives them its width): its picture and texts hang below its top,
  // and it asks for no width, so it never holds the window wider than it is.
  setSizeHandler([](double) { return ui::Size{0, 0}; });
}
