/*
 * Resolves the screens' texts from the main bundle. Texts of the macro list go through lookup,
 * which asks table "Localizable" with the key's English fallback and then collapses each "%%" to
 * "%"; each result is kept in a function-local static. The two third-page texts and
 * mainBundleLocalizedString ask the bundle's default table with an empty fallback instead.
 */
#include "resources/core/LocalizedStrings.hpp"

#include <memory>

#include "platform/services/core/Bundle.hpp"

namespace {

// The bundle holding the table, found on the first lookup and then kept.
const std::shared_ptr<services::Bundle>& tableBundle() {
  static const std::shared_ptr<services::Bundle> bundle = services::Bundle::main();
  return bundle;
}

// Formatting without arguments: only the escaped percent sign changes.
std::string formatWithoutArguments(const std::string& format) {
  std::string result;
  result.reserve(format.size());
  for (size_t i = 0; i < format.size(); ++i) {
    result += format[i];
    // For "50%% off", the '%' at index 2 is copied and the one at index 3 skipped, giving "50%
    // off"; a lone '%' or one at the very end is copied as is.
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') ++i;
  }
  return result;
}

}  // namespace

std::string LocalizedStrings::lookup(const std::string& table, const std::string& key,
                                     const std::vector<std::string>& /*arguments*/, const std::string& fallback) {
  return formatWithoutArguments(tableBundle()->localizedString(key, fallback, table));
}

// Function-local statics: each text is computed once, safely from any thread.
#define BRINDLECOVE_DEFINE_TEXT(key, fallback)                                 \
  const std::string& LocalizedStrings::key() {                                 \
    static const std::string value = lookup("Localizable", #key, {}, fallback); \
    return value;                                                              \
  }
BRINDLECOVE_LOCALIZED_TEXTS(BRINDLECOVE_DEFINE_TEXT)
#undef BRINDLECOVE_DEFINE_TEXT

const std::string& LocalizedStrings::third_welcome_screen_title() {
  // Skips the "%%" collapse, so a "%%" in the table shows as written.
  static const std::string value = mainBundleLocalizedString("third_welcome_screen_title");
  return value;
}

const std::string& LocalizedStrings::third_welcome_screen_subTitle() {
  static const std::string value = mainBundleLocalizedString("third_welcome_screen_subTitle");
  return value;
}

std::string mainBundleLocalizedString(const std::string& key) {
  return services::Bundle::main()->localizedString(key, "");
}
