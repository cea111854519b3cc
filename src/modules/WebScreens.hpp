#pragma once
#include <functional>
#include <memory>
#include <string>

#include "managers/AppModel.hpp"

namespace ui {
class View;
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
  // Readies the first entry's page ahead of its open.
  void (*prepareFirstOpen)();
};

std::shared_ptr<ui::ViewController> entryScreen(const AppModel& model);
std::shared_ptr<ui::ViewController> documentScreen(const std::string& url);
// The application is ending: the open entry, if any, is saved first. With
// no web screen ever opened there is nothing to save and `done` runs at once.
void captureOpenVisit(std::function<void()> done);

// Called when the main screen appears: once it has been drawn and left idle
// for about a second, the web engine is loaded and the first entry's page
// readied, so that the first open does not pay for starting the engine.
// Only the first call counts.
void prepareFirstOpenWhenIdle(const std::shared_ptr<ui::View>& mainScreen);

// Uses screens linked into the program instead of loading the module.
void use(const Table& table);

}  // namespace WebScreens

// The module's one entry point.
extern "C" const WebScreens::Table* brindlecove_web_screens();
