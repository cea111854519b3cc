/*
 * Wraps a user script in a test of the document's origin so it runs only where it still applies,
 * or drops it when nowhere is left.
 */
#include "platform/web/UserScriptComposer.hpp"

#include <nlohmann/json.hpp>

namespace web {

std::string UserScriptComposer::compose(const UserScript& script,
                                        const std::vector<std::string>& originsSeen) {
  std::vector<std::string> conditions;
  if (script.onlyInOrigin) {
    const auto origin = *script.onlyInOrigin;
    if (script.documents == UserScript::Documents::firstOfEachOrigin) {
      // A seen origin has already had its first document, so a first-only script for it is
      // dropped.
      for (const auto& seen : originsSeen)
        if (seen == origin) return {};
    }
    conditions.push_back("window.location.origin === " + nlohmann::json(origin).dump());
  } else if (script.documents == UserScript::Documents::firstOfEachOrigin && !originsSeen.empty()) {
    conditions.push_back("!" + nlohmann::json(originsSeen).dump() +
                         ".includes(window.location.origin)");
  }
  if (conditions.empty()) return script.source;

  std::string test;
  for (const auto& condition : conditions) test += (test.empty() ? "" : " && ") + condition;
  // A block, not a function, so the script's own declarations stay global.
  return "if (" + test + ") {\n" + script.source + "\n}";
}

}  // namespace web
