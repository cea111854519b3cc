#include "platform/services/core/Bundle.hpp"

#include <gio/gio.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

extern "C" GResource* brindlecove_resources_get_resource(void);

namespace services {

namespace {

constexpr const char* kResourcePrefix = "/com/brindlecove/app/";
constexpr const char* kDevelopmentLanguage = "en";

struct BytesFree {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

// Looks the path up under kResourcePrefix; a missing resource gives nullopt, and the GError is
// freed by its unique_ptr either way.
std::optional<std::string> readCompiledResource(const std::string& path) {
  GError* rawError = nullptr;
  std::unique_ptr<GBytes, BytesFree> bytes(g_resource_lookup_data(
      brindlecove_resources_get_resource(), (kResourcePrefix + path).c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE,
      &rawError));
  std::unique_ptr<GError, ErrorFree> error(rawError);
  if (!bytes) return std::nullopt;
  gsize size = 0;
  auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  return std::string(data ? data : "", size);
}

std::optional<nlohmann::json> parseObject(const std::optional<std::string>& text, const std::string& path) {
  if (!text) return std::nullopt;
  // With exceptions off, bad JSON comes back as a discarded value instead of throwing. A missing
  // text returns silently; only text that is present but not an object is logged.
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    std::fprintf(stderr, "Bundle: %s is not a JSON object\n", path.c_str());
    return std::nullopt;
  }
  return json;
}

std::mutex mainMutex;
std::shared_ptr<Bundle> mainBundle;

}  // namespace

Bundle::Bundle(Reader reader, std::optional<std::string> languageCode)
    : reader_(std::move(reader)), languageCode_(std::move(languageCode)) {}

std::shared_ptr<Bundle> Bundle::main() {
  std::lock_guard lock(mainMutex);
  // Built on the first call under the mutex, so the language code is read from the environment
  // only then.
  if (!mainBundle) mainBundle = std::make_shared<Bundle>(readCompiledResource, currentLanguageCode());
  return mainBundle;
}

void Bundle::replaceMain(std::shared_ptr<Bundle> bundle) {
  std::lock_guard lock(mainMutex);
  mainBundle = std::move(bundle);
}

std::optional<std::string> Bundle::resourceData(const std::string& path) const { return reader_(path); }

// Tables are small and every text is read once and kept by its reader, so the
// table is parsed per lookup rather than cached here.
std::optional<std::string> Bundle::tableEntry(const std::string& table, const std::string& key) const {
  std::optional<std::string> text;
  std::string path;
  if (languageCode_) {
    path = "strings/" + table + "." + *languageCode_ + ".json";
    text = reader_(path);
  }
  // The development-language file is read only when the user's language file is absent, not when
  // it merely lacks the key. With languageCode "fr", a key missing from
  // strings/Localizable.fr.json yields the fallback, never the English text.
  if (!text) {
    path = "strings/" + table + "." + kDevelopmentLanguage + ".json";
    text = reader_(path);
  }
  // path names whichever file was read last, so a parse error message names that file.
  auto json = parseObject(text, path);
  if (!json) return std::nullopt;
  auto found = json->find(key);
  if (found == json->end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::string Bundle::localizedString(const std::string& key, const std::string& fallback,
                                    const std::string& table) const {
  if (auto entry = tableEntry(table, key)) return *entry;
  return fallback.empty() ? key : fallback;
}

std::optional<std::string> Bundle::infoValue(const std::string& key) const {
  auto json = parseObject(reader_("Info.json"), "Info.json");
  if (!json) return std::nullopt;
  auto found = json->find(key);
  if (found == json->end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::optional<std::string> Bundle::languageCodeOfLocale(const std::string& localeName) {
  std::string code;
  for (char c : localeName) {
    if (c == '_' || c == '.' || c == '@' || c == '-') break;
    // Any other non-letter before a separator rejects the whole name: "en_US" gives "en", "de-AT"
    // gives "de", and "x1" gives none.
    if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // "C" and "POSIX" name no language; real codes have two or three letters.
  if (code.size() < 2 || code.size() > 3) return std::nullopt;
  return code;
}

std::optional<std::string> Bundle::currentLanguageCode() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first non-empty variable decides even when it names no language: LC_ALL=C with
    // LANG=fr_FR.UTF-8 gives none, not "fr".
    if (value && *value) return languageCodeOfLocale(value);
  }
  return std::nullopt;
}

}  // namespace services
