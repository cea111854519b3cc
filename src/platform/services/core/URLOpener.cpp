/*
 * Checks whether text is a URL and hands valid addresses to the desktop's default handler through
 * a replaceable launcher. A replaceable lookup answers whether a scheme has a handler. The shared
 * instance starts with the GIO-backed pair, which tests swap out through the setters. An
 * asynchronous launch carries its address and completion in a heap record that its GIO callback
 * takes back and frees.
 */
#include "platform/services/core/URLOpener.hpp"

#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace services {

namespace {

struct LaunchCall {
  std::string uri;
  std::function<void(bool)> done;
};

}  // namespace

URLOpener::URLOpener() : launcher_(desktopLauncher()), lookup_(desktopHandlerLookup()) {}

URLOpener& URLOpener::shared() {
  // Made on first use and never deleted.
  static URLOpener* opener = new URLOpener();
  return *opener;
}

std::optional<std::string> URLOpener::url(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // Only the characters RFC 3986 allows: a space or a quote makes no URL.
  for (unsigned char c : text) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                         std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
    if (!allowed || c == 0) return std::nullopt;
  }
  g_autoptr(GError) error = nullptr;
  // G_URI_FLAGS_ENCODED keeps percent escapes as given, and g_uri_parse refuses relative
  // references such as "path/page", so only absolute URLs pass.
  g_autoptr(GUri) parsed = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, &error);
  if (!parsed) return std::nullopt;
  g_autofree gchar* whole = g_uri_to_string(parsed);
  if (!whole || !*whole) return std::nullopt;
  return std::string(whole);
}

void URLOpener::open(const std::string& uri, std::function<void(bool)> completion) {
  // Wrapping the completion means the launcher always receives a callable `done`, even when the
  // caller passed none.
  auto done = [completion = std::move(completion)](bool handed) {
    if (completion) completion(handed);
  };
  if (!url(uri)) {
    done(false);
    return;
  }
  launcher_(uri, std::move(done));
}

// With no lookup installed, no scheme has a handler.
bool URLOpener::hasHandlerForScheme(const std::string& scheme) const { return lookup_ && lookup_(scheme); }

URLOpener::Launcher URLOpener::setLauncher(Launcher launcher) {
  // Swapping installs the new launcher and hands back the old one, so a test can put it back
  // afterwards.
  std::swap(launcher, launcher_);
  return launcher;
}

URLOpener::HandlerLookup URLOpener::setHandlerLookup(HandlerLookup lookup) {
  std::swap(lookup, lookup_);
  return lookup;
}

URLOpener::Launcher URLOpener::desktopLauncher() {
  return [](const std::string& uri, std::function<void(bool)> done) {
    auto* call = new LaunchCall{uri, std::move(done)};
    g_app_info_launch_default_for_uri_async(
        uri.c_str(), nullptr, nullptr,
        +[](GObject*, GAsyncResult* result, gpointer data) {
          // Taking the record back into a unique_ptr frees it however the callback returns.
          std::unique_ptr<LaunchCall> call(static_cast<LaunchCall*>(data));
          GError* error = nullptr;
          const bool launched = g_app_info_launch_default_for_uri_finish(result, &error);
          if (!launched) {
            // The address itself stays out of the console: it may carry a mail body.
            std::fprintf(stderr, "No application could open the address: %s\n",
                         error ? error->message : "unknown error");
            g_clear_error(&error);
          }
          if (call->done) call->done(launched);
        },
        call);
  };
}

URLOpener::HandlerLookup URLOpener::desktopHandlerLookup() {
  return [](const std::string& scheme) {
    g_autoptr(GAppInfo) info = g_app_info_get_default_for_uri_scheme(scheme.c_str());
    return info != nullptr;
  };
}

}  // namespace services
