#pragma once
#include <optional>
#include <string>
#include <utility>

namespace web {

// A script the web view runs in its documents before any script of the page.
// Scripts always run in the top frame only, never in sub-frames.
struct UserScript {
  enum class InjectionTime { atDocumentStart, atDocumentEnd };
  // Which top-level documents of a visit (the life of one web view) get it.
  enum class Documents {
    every,
    // Only the first document of each origin: later documents of an origin
    // keep what the visit already wrote there.
    firstOfEachOrigin,
  };

  UserScript() = default;
  explicit UserScript(std::string text, Documents which = Documents::every,
                      std::optional<std::string> origin = std::nullopt)
      : source(std::move(text)), documents(which), onlyInOrigin(std::move(origin)) {}

  std::string source;
  InjectionTime injectionTime = InjectionTime::atDocumentStart;
  Documents documents = Documents::every;
  // When set, the script runs only in documents of this origin
  // ("scheme://host[:port]", as location.origin gives it).
  std::optional<std::string> onlyInOrigin;
};

}  // namespace web
