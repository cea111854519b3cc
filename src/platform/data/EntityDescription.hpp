#pragma once
#include <string>
#include <vector>

namespace data {

// One entity of a store model: a name and its attributes, all optional text
// (a web address is kept as its text).
struct EntityDescription {
  enum class AttributeType { text, url };
  struct Attribute {
    std::string name;
    AttributeType type = AttributeType::text;
  };

  std::string name;
  std::vector<Attribute> attributes;

  bool hasAttribute(const std::string& attribute) const {
    for (const auto& a : attributes)
      if (a.name == attribute) return true;
    return false;
  }
};

}  // namespace data
