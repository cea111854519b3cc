#pragma once
#include <string>
#include <vector>

#include "platform/web/UserScript.hpp"

namespace web {

// Turns a user script into the text injected for the next documents of a
// visit. A script limited to some documents is wrapped in a test of the
// document's own origin; the script text itself is left untouched.
class UserScriptComposer {
 public:
  // The injected text, or empty when the script can no longer run in any
  // document (never the case for an unlimited script).
  static std::string compose(const UserScript& script, const std::vector<std::string>& originsSeen);
};

}  // namespace web
