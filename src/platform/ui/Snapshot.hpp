#pragma once
#include <filesystem>

namespace Gtk {
class Widget;
}

namespace ui {

// Renders a realised widget (and everything inside it) into a PNG file,
// in-process, at the widget's current size.
bool writeSnapshot(Gtk::Widget& widget, const std::filesystem::path& file);

}  // namespace ui
