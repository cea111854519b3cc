#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace services {

// The application's main bundle: the files under resources/ compiled into the
// binary. Gives the "Localizable" strings table of the user's language, the
// info values of Info.json and the raw data of any resource by path.
class Bundle {
 public:
  // Reads a resource by its path inside the bundle ("assets/colors.json");
  // absent when there is no such resource.
  using Reader = std::function<std::optional<std::string>(const std::string& path)>;

  Bundle(Reader reader, std::optional<std::string> languageCode);

  // The process's bundle over the compiled-in resources, made on first use.
  static std::shared_ptr<Bundle> main();
  // Puts another bundle in place of the main one, e.g. a test's own tables.
  // Readers that already hold the previous bundle keep it.
  static void replaceMain(std::shared_ptr<Bundle> bundle);

  // The text of `key` in `table`. A key the table lacks gives `fallback`, or
  // the key itself when the fallback is empty.
  std::string localizedString(const std::string& key, const std::string& fallback,
                              const std::string& table = "Localizable") const;

  // A string value of Info.json; absent when missing or not a string.
  std::optional<std::string> infoValue(const std::string& key) const;

  std::optional<std::string> resourceData(const std::string& path) const;

  // The language code this bundle's tables are chosen by (absent: none).
  const std::optional<std::string>& languageCode() const { return languageCode_; }

  // The current locale's language code, from LC_ALL, LC_MESSAGES or LANG
  // (the first one set and not empty): "ar_EG.UTF-8" gives "ar"; "C",
  // "POSIX" or nothing give none.
  static std::optional<std::string> currentLanguageCode();
  static std::optional<std::string> languageCodeOfLocale(const std::string& localeName);

 private:
  std::optional<std::string> tableEntry(const std::string& table, const std::string& key) const;

  Reader reader_;
  std::optional<std::string> languageCode_;
};

}  // namespace services
