/*
 * Turns colours into CSS rgba text, and builds them from hex strings or from the asset catalogue's
 * JSON, whose light value is itself read as hex.
 */
#include "platform/ui/Color.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>

#include "platform/services/core/Bundle.hpp"

namespace ui {

std::string Color::css() const {
  char buffer[64];
  // Components are scaled to 0...255 and rounded, so red 0.5 gives 128; %.3g keeps alpha short, 1
  // printing as 1 and 0.6 as 0.6.
  std::snprintf(buffer, sizeof buffer, "rgba(%d,%d,%d,%.3g)", static_cast<int>(std::lround(red * 255)),
                static_cast<int>(std::lround(green * 255)), static_cast<int>(std::lround(blue * 255)), alpha);
  return buffer;
}

std::optional<Color> Color::fromHex(const std::string& hex) {
  if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return std::nullopt;
  unsigned value[4] = {0, 0, 0, 255};
  // Seven characters give three pairs and nine give four, so "#FF3B30" fills red, green and blue
  // and leaves alpha at 255, which becomes 1.0.
  for (size_t i = 0; i < (hex.size() - 1) / 2; ++i) {
    unsigned component = 0;
    for (size_t j = 1 + i * 2; j < 3 + i * 2; ++j) {
      char c = hex[j];
      component <<= 4;
      if (c >= '0' && c <= '9') component |= c - '0';
      else if (c >= 'a' && c <= 'f') component |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') component |= c - 'A' + 10;
      else return std::nullopt;
    }
    value[i] = component;
  }
  return Color{value[0] / 255.0, value[1] / 255.0, value[2] / 255.0, value[3] / 255.0};
}

std::optional<Color> Color::named(const std::string& name) {
  auto text = services::Bundle::main()->resourceData("assets/colors.json");
  if (!text) return std::nullopt;
  // Parsing without exceptions turns bad JSON into a value that is not an object, refused next;
  // the file is read and parsed anew on every call.
  auto catalogue = nlohmann::json::parse(*text, nullptr, false);
  if (!catalogue.is_object()) return std::nullopt;
  auto entry = catalogue.find(name);
  if (entry == catalogue.end() || !entry->is_object()) return std::nullopt;
  auto light = entry->find("light");
  if (light == entry->end() || !light->is_string()) return std::nullopt;
  return Color::fromHex(light->get<std::string>());
}

}  // namespace ui
