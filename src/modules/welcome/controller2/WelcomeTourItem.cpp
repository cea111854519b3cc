#include "modules/welcome/controller2/WelcomeTourItem.hpp"

#include "resources/AssetSymbols.hpp"
#include "resources/core/LocalizedStrings.hpp"

const std::vector<WelcomeTourItem>& WelcomeTourItem::defaultItems() {
  // A function-local static: built exactly once, even with racing callers.
  static const std::vector<WelcomeTourItem> items = [] {
    std::vector<WelcomeTourItem> list;
    // Each page reads its title, then its text, then loads its picture.
    auto add = [&list](const std::string& title, const std::string& info, const ImageResource& image) {
      list.push_back(WelcomeTourItem{title, info, image.image()});
    };
    add(LocalizedStrings::first_welcome_screen_title(), LocalizedStrings::first_welcome_screen_subTitle(),
        AssetSymbols::welcomeTourItem1());
    add(LocalizedStrings::second_welcome_screen_title(), LocalizedStrings::second_welcome_screen_subTitle(),
        AssetSymbols::welcomeTourItem2());
    add(LocalizedStrings::third_welcome_screen_title(), LocalizedStrings::third_welcome_screen_subTitle(),
        AssetSymbols::welcomeTourItem3());
    return list;
  }();
  return items;
}
