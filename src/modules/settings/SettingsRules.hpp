#pragma once
#include <optional>
#include <string>
#include <vector>

#include "modules/settings/SettingsModel.hpp"

namespace services {
class Bundle;
}

// What a tap on a settings row does; one per row, in row order.
enum class SettingsAction { none, showGuide, shareApp, sendSupportMail, rateUs, openTerms, openPrivacy };

// The settings screen's fixed table and the addresses and mail it makes,
// kept apart from the screen.
namespace SettingsRules {

// The process-wide list of row actions; its length is the number of rows.
const std::vector<SettingsAction>& actions();
// The rows, texts looked up now, in the same order as actions().
std::vector<SettingsModel> rows();

// "https://<storeHost>/app/id<storeIdentifier>"; absent when a value is
// missing or the result is not a URL.
std::optional<std::string> storePageAddress(const std::optional<std::string>& storeHost,
                                            const std::optional<std::string>& storeIdentifier);
// "https://<makerHost><path>"; absent likewise.
std::optional<std::string> makerPageAddress(const std::optional<std::string>& makerHost, const std::string& path);
inline constexpr const char* termsPath = "/uv/terms-conditions.html";
inline constexpr const char* privacyPath = "/uv/privacy-policy.html";

// The same, from a bundle's Info.json values.
std::optional<std::string> storePageAddress(const services::Bundle& bundle);
std::optional<std::string> termsPageAddress(const services::Bundle& bundle);
std::optional<std::string> privacyPageAddress(const services::Bundle& bundle);
std::optional<std::string> supportAddress(const services::Bundle& bundle);
// "CFBundleShortVersionString", or the empty text.
std::string appVersion(const services::Bundle& bundle);

inline constexpr const char* supportMailSubject = "Brindlecove";
// "app version:<version>, ios version:<osVersion>", no space after the colons.
std::string supportMailBody(const std::string& version, const std::string& osVersion);

}  // namespace SettingsRules
