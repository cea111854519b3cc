#pragma once
#include <vector>

#include "platform/web/UserScript.hpp"

namespace web {

// What a web view is made with. Every web view loads through the shared
// default website data store; there is no per-view store.
struct WebViewConfiguration {
  std::vector<UserScript> userScripts;

  void addUserScript(UserScript script) { userScripts.push_back(std::move(script)); }
};

}  // namespace web
