#pragma once
#include <string>

namespace services {

// The texts that the platform itself shows around the screens: the share
// sheet, the navigation bar, the tracking prompt and the rating sheet. They
// are not the application's own texts, so they live here rather than in its
// strings table, in every language the application ships.
enum class SystemText {
  copyLink,
  sendByEmail,
  openInBrowser,
  back,
  trackingTitle,  // "%@" is the application's name
  trackingDeny,
  trackingAllow,
  trackingMessage,  // "%@" is the application's name
  reviewTitle,  // "%@" is the application's name
  reviewNotNow,
  reviewSubmit,
};

// The text in the main bundle's language, chosen as the application's own
// texts are; English where that language has none. `name` takes the place of
// "%@".
std::string systemText(SystemText text, const std::string& name = {});

// Whether systemText answers in English (the bundle's language has no
// column of its own here).
bool systemTextsAreEnglish();

// The application's name as the platform's texts show it.
std::string applicationDisplayName();

}  // namespace services
