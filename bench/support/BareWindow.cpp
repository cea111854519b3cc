// The baseline of the start-up and memory benchmarks: a bare gtkmm window of
// the application's size, showing one line of text.
#include <gtkmm.h>

namespace {

class BareWindow : public Gtk::Window {
 public:
  BareWindow() {
    set_default_size(390, 844);
    label_.set_text("My Apps");
    set_child(label_);
  }

 private:
  Gtk::Label label_;
};

}  // namespace

int main(int, char** argv) {
  auto app = Gtk::Application::create("com.brindlecove.BareWindow", Gio::Application::Flags::NON_UNIQUE);
  return app->make_window_and_run<BareWindow>(1, argv);
}
