/*
 * Looks a colour up in the main bundle's assets/colors.json. The file is read and parsed again on
 * every call, and a missing file, unparsable text or wrongly shaped entry yields no colour.
 */
#include "platform/ui/NamedColors.hpp"

#include <nlohmann/json.hpp>

#include "platform/services/core/Bundle.hpp"

namespace ui {

std::optional<Color> NamedColors::named(const std::string& name) {
  auto text = services::Bundle::main()->resourceData("assets/colors.json");
  if (!text) return std::nullopt;
  // Parsing without exceptions yields a discarded value on bad text, which the object check below
  // rejects.
  auto catalogue = nlohmann::json::parse(*text, nullptr, false);
  if (!catalogue.is_object()) return std::nullopt;
  auto entry = catalogue.find(name);
  if (entry == catalogue.end() || !entry->is_object()) return std::nullopt;
  auto light = entry->find("light");
  if (light == entry->end() || !light->is_string()) return std::nullopt;
  return Color::fromHex(light->get<std::string>());
}

}  // namespace ui
