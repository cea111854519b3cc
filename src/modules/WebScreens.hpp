#pragma once
#include <functional>
#include <memory>
#include <string>

#include "managers/AppModel.hpp"

namespace ui {
class ViewController;
}

// The screens that show web pages: an entry's web session screen and the
// document page of settings. They live with the web engine in a module of
// their own, loaded the first time one of them opens, so that a start that
// shows no page does not load the engine at all.
namespace WebScreens {

struct Table {
  // The web session screen for a stored entry, ready to present.
  std::shared_ptr<ui::ViewController> (*entryScreen)(const AppModel& model);
  // The document page for an address, ready to present.
  std::shared_ptr<ui::ViewController> (*documentScreen)(const std::string& url);
  // Saves the entry whose page is open, as its close button would; `done`
  // runs once that is finished or has run out of time.
  void (*captureOpenVisit)(std::function<void()> done);
};

std::shared_ptr<ui::ViewController> entryScreen(const AppModel& model);
std::shared_ptr<ui::ViewController> documentScreen(const std::string& url);
// The application is ending: the open entry, if any, is saved first. With
// no web screen ever opened there is nothing to save and `done` runs at once.
void captureOpenVisit(std::function<void()> done);

// Uses screens linked into the program instead of loading the module.
void use(const Table& table);

}  // namespace WebScreens

// The module's one entry point.
extern "C" const WebScreens::Table* brindlecove_web_screens();
