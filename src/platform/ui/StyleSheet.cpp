#include "platform/ui/StyleSheet.hpp"

#include <gtkmm.h>

#include <unordered_map>

namespace ui {

namespace {

struct Sheet {
  std::unordered_map<std::string, std::string> classes;  // rule key -> class name
  std::string text;
  Glib::RefPtr<Gtk::CssProvider> provider;
};

Sheet& sheet() {
  static Sheet shared;
  return shared;
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t\n;") == std::string::npos; }

}  // namespace

std::string StyleSheet::classFor(const std::string& declarations, const std::string& state) {
  if (blank(declarations)) return {};
  auto& s = sheet();
  const std::string key = state + "{" + declarations;
  if (auto found = s.classes.find(key); found != s.classes.end()) return found->second;
  auto display = Gdk::Display::get_default();
  if (!display) return {};
  if (!s.provider) {
    s.provider = Gtk::CssProvider::create();
    // Above the theme and the application's own sheets: the views' looks win.
    Gtk::StyleContext::add_provider_for_display(display, s.provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 10);
  }
  const std::string name = "bc-look-" + std::to_string(s.classes.size());
  s.classes.emplace(key, name);
  s.text += "." + name + state + " { " + declarations + " }\n";
  // New looks stop appearing once every kind of view has been shown once.
  s.provider->load_from_data(s.text);
  return name;
}

std::string StyleSheet::focusRingClass() {
  const std::string colour = "rgb(" + std::to_string(kFocusRingRed) + ", " + std::to_string(kFocusRingGreen) + ", " +
                             std::to_string(kFocusRingBlue) + ")";
  const std::string width = std::to_string(static_cast<int>(kFocusRingWidth)) + "px";
  // No fade: the ring is there at once, as the focus is.
  return classFor("outline: " + width + " solid " + colour + "; outline-offset: -" + width + "; transition: none;",
                  ":focus-visible");
}

}  // namespace ui
