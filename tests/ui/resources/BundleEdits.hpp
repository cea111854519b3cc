/*
 * Swaps the process's main bundle for one that hides a single file or serves a different colour
 * catalogue, passing every other path through to the first main bundle. shipped() captures that
 * bundle once, so edits never stack on each other and restore() puts it back. Language code is
 * carried over unchanged.
 */
#pragma once
// Main bundles with one thing taken out, to see how the screens' ways of
// reaching assets fail.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "platform/services/core/Bundle.hpp"

namespace bundleedits {

inline std::shared_ptr<services::Bundle> shipped() {
  // Set on the first call only; every later call returns that same bundle even after an edit.
  static const auto bundle = services::Bundle::main();
  return bundle;
}

inline void installWithoutFile(const std::string& removedPath) {
  auto original = shipped();
  services::Bundle::replaceMain(std::make_shared<services::Bundle>(
      [original, removedPath](const std::string& path) -> std::optional<std::string> {
        // Only an exact path match is hidden.
        if (path == removedPath) return std::nullopt;
        return original->resourceData(path);
      },
      original->languageCode()));
}

inline void installWithColors(const std::string& catalogue) {
  auto original = shipped();
  services::Bundle::replaceMain(std::make_shared<services::Bundle>(
      [original, catalogue](const std::string& path) -> std::optional<std::string> {
        if (path == "assets/colors.json") return catalogue;
        return original->resourceData(path);
      },
      original->languageCode()));
}

inline void installWithoutColor(const std::string& name) {
  // Dereferences the shipped catalogue, so it must exist and parse as JSON; erasing a name that is
  // absent leaves the catalogue as it was.
  auto catalogue = nlohmann::json::parse(*shipped()->resourceData("assets/colors.json"));
  catalogue.erase(name);
  installWithColors(catalogue.dump());
}

inline void restore() { services::Bundle::replaceMain(shipped()); }

}  // namespace bundleedits
