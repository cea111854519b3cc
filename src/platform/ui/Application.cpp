#include "platform/ui/Application.hpp"

#include <gtkmm.h>

#include "platform/dispatch/MainQueue.hpp"

namespace ui {

int Application::run(int argc, char** argv, std::function<void()> onLaunch) {
  dispatch::MainQueue::bindToCurrentThread();
  auto app = Gtk::Application::create("com.brindlecove.Brindlecove", Gio::Application::Flags::NON_UNIQUE);
  bool launched = false;
  app->signal_activate().connect([&] {
    if (launched) return;  // one window scene for the life of the process
    launched = true;
    if (onLaunch) onLaunch();
  });
  // The application takes no command line of its own.
  int result = app->run(argc > 0 ? 1 : 0, argv);
  return result;
}

void Application::setRightToLeft(bool rtl) {
  Gtk::Widget::set_default_direction(rtl ? Gtk::TextDirection::RTL : Gtk::TextDirection::LTR);
}

bool Application::isRightToLeft() { return Gtk::Widget::get_default_direction() == Gtk::TextDirection::RTL; }

}  // namespace ui
