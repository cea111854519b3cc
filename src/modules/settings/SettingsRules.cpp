/*
 * Builds the settings table, plus the addresses and mail text the settings screen uses, from fixed
 * lists and from values read out of a bundle. actions() and rows() must keep the same length and
 * order, because the screen counts items from one and draws them from the other. Each address
 * helper returns nothing when a bundle value it needs is absent or empty.
 */
#include "modules/settings/SettingsRules.hpp"

#include "platform/services/core/Bundle.hpp"
#include "platform/services/core/URLOpener.hpp"
#include "resources/core/LocalizedStrings.hpp"

namespace SettingsRules {

const std::vector<SettingsAction>& actions() {
  // Built on the first call and kept for the process; its seven entries match the seven rows
  // below, with none for the switch row.
  static const std::vector<SettingsAction> list{SettingsAction::none,           SettingsAction::showGuide,
                                                SettingsAction::shareApp,       SettingsAction::sendSupportMail,
                                                SettingsAction::rateUs,         SettingsAction::openTerms,
                                                SettingsAction::openPrivacy};
  return list;
}

std::vector<SettingsModel> rows() {
  // Only the first row carries a switch, and the terms and privacy rows share one icon.
  return {
      {"key", LocalizedStrings::settings_screen_enabledPassword(), true},
      {"questionMark", LocalizedStrings::settings_screen_howToUse(), false},
      {"Share", LocalizedStrings::settings_screen_share(), false},
      {"Support", LocalizedStrings::settings_screen_support(), false},
      {"Star", LocalizedStrings::settings_screen_rateUs(), false},
      {"Terms", LocalizedStrings::settings_screen_terms(), false},
      {"Terms", LocalizedStrings::settings_screen_privacy(), false},
  };
}

std::optional<std::string> storePageAddress(const std::optional<std::string>& storeHost,
                                            const std::optional<std::string>& storeIdentifier) {
  // Empty values count as missing, so no half-formed address such as one with an empty host is
  // ever built.
  if (!storeHost || storeHost->empty() || !storeIdentifier || storeIdentifier->empty()) return std::nullopt;
  return services::URLOpener::url("https://" + *storeHost + "/app/id" + *storeIdentifier);
}

std::optional<std::string> makerPageAddress(const std::optional<std::string>& makerHost, const std::string& path) {
  if (!makerHost || makerHost->empty()) return std::nullopt;
  return services::URLOpener::url("https://" + *makerHost + path);
}

std::optional<std::string> storePageAddress(const services::Bundle& bundle) {
  return storePageAddress(bundle.infoValue("storeHost"), bundle.infoValue("storeIdentifier"));
}

std::optional<std::string> termsPageAddress(const services::Bundle& bundle) {
  return makerPageAddress(bundle.infoValue("makerHost"), termsPath);
}

std::optional<std::string> privacyPageAddress(const services::Bundle& bundle) {
  return makerPageAddress(bundle.infoValue("makerHost"), privacyPath);
}

std::optional<std::string> supportAddress(const services::Bundle& bundle) {
  auto address = bundle.infoValue("supportEmail");
  // An empty support address is treated the same as an absent one.
  if (!address || address->empty()) return std::nullopt;
  return address;
}

std::string appVersion(const services::Bundle& bundle) {
  // A missing version becomes empty text, so the mail body is still built.
  return bundle.infoValue("CFBundleShortVersionString").value_or("");
}

std::string supportMailBody(const std::string& version, const std::string& osVersion) {
  // With version 2.1 and system 17.0 this gives "app version:2.1, ios version:17.0".
  return "app version:" + version + ", ios version:" + osVersion;
}

}  // namespace SettingsRules
