#pragma once
#include <functional>
#include <optional>
#include <string>

namespace services {

// Opening an address in whatever the desktop uses for it (the browser for
// web pages, the mail program for mailto:). The launcher and the handler
// lookup can be put in place by tests, so that nothing really starts.
class URLOpener {
 public:
  // Hands `uri` to a handler; `done(true)` once it was handed over.
  using Launcher = std::function<void(const std::string& uri, std::function<void(bool)> done)>;
  // Whether the desktop has a handler for a scheme ("mailto", "https").
  using HandlerLookup = std::function<bool(const std::string& scheme)>;

  static URLOpener& shared();

  // The address as an absolute URL, or absent when the text is not one.
  static std::optional<std::string> url(const std::string& text);

  // Opens `uri`; completion (if any) runs once the hand-off ended, with
  // whether a handler took it. An address that is not a URL is not handed
  // over (completion(false) at once).
  void open(const std::string& uri, std::function<void(bool)> completion = {});
  bool hasHandlerForScheme(const std::string& scheme) const;

  // Each returns the one it replaces.
  Launcher setLauncher(Launcher launcher);
  HandlerLookup setHandlerLookup(HandlerLookup lookup);

  // g_app_info_launch_default_for_uri_async and g_app_info_get_default_for_uri_scheme.
  static Launcher desktopLauncher();
  static HandlerLookup desktopHandlerLookup();

 private:
  URLOpener();
  Launcher launcher_;
  HandlerLookup lookup_;
};

}  // namespace services
