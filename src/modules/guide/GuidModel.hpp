#pragma once
#include <string>

// One step of the guide: its heading, its description and its picture.
struct GuidModel {
  const std::string title;
  const std::string subTitle;
  const std::string imageName;
};
