/*
 * Shared data for the localized-string tests: a list that pairs each LocalizedStrings accessor
 * having an English fallback with its table key and that fallback, and a bundle whose files a test
 * can edit while it runs. EditableBundle::install makes a services::Bundle with locale "en" the
 * process-wide main bundle. Its reader looks each requested path up in a map that the test still
 * holds. Fixtures install it once per suite and then change map entries, and the next read of a
 * path sees the new text.
 */
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/core/Bundle.hpp"
#include "resources/core/LocalizedStrings.hpp"

namespace localizedtexts {

// One screen text: how to get it, the key it is looked up under, and the English text shown when
// no table holds that key.
struct TextCase {
  // Pointer to a static no-argument LocalizedStrings accessor; calling it gives the text that
  // accessor shows.
  const std::string& (*accessor)();
  const char* key;
  const char* fallback;
};

// Every text with a fallback, as the screens show it without a table.
inline const std::vector<TextCase>& fallbackCases() {
  // Built once, on the first call. ShippedStringTablesTest expects the Arabic table to hold
  // exactly these keys plus the fallback-less ones, so each row added here raises that count.
  static const std::vector<TextCase> cases = {
    {&LocalizedStrings::add_screen_title, "add_screen_title", "Add App"},
    {&LocalizedStrings::changeApp_Screen_button, "changeApp_Screen_button", "Done"},
    {&LocalizedStrings::edit_screen_deleteButton, "edit_screen_deleteButton", "Delete"},
    {&LocalizedStrings::edit_screen_renameButton, "edit_screen_renameButton", "Rename"},
    {&LocalizedStrings::error_incorrect_password, "error_incorrect_password", "Incorrect Password"},
    {&LocalizedStrings::first_welcome_screen_button, "first_welcome_screen_button", "Continue"},
    {&LocalizedStrings::first_welcome_screen_subTitle, "first_welcome_screen_subTitle", "Easily switch between your social media accounts"},
    {&LocalizedStrings::first_welcome_screen_title, "first_welcome_screen_title", "Multiple Accounts in One App"},
    {&LocalizedStrings::guide_screen_back_button, "guide_screen_back_button", "Settings"},
    {&LocalizedStrings::guide_screen_button, "guide_screen_button", "Continue"},
    {&LocalizedStrings::guide_screen_description1, "guide_screen_description1", "Select the application you want to add"},
    {&LocalizedStrings::guide_screen_description2, "guide_screen_description2", "Log in to your account with one click"},
    {&LocalizedStrings::guide_screen_description3, "guide_screen_description3", "Follow Step 1 and Step 2 for all the social networks you want"},
    {&LocalizedStrings::guide_screen_subTitle1, "guide_screen_subTitle1", "Step 1"},
    {&LocalizedStrings::guide_screen_subTitle2, "guide_screen_subTitle2", "Step 2"},
    {&LocalizedStrings::guide_screen_subTitle3, "guide_screen_subTitle3", "Step 3"},
    {&LocalizedStrings::guide_screen_title, "guide_screen_title", "Guide"},
    {&LocalizedStrings::main_screen_add_button, "main_screen_add_button", "Add App"},
    {&LocalizedStrings::main_screen_all_button, "main_screen_all_button", "All"},
    {&LocalizedStrings::main_screen_description_text, "main_screen_description_text", "Add Your First Application"},
    {&LocalizedStrings::main_screen_title, "main_screen_title", "My Apps"},
    {&LocalizedStrings::password_screen_confirm_title, "password_screen_confirm_title", "Confirm Password"},
    {&LocalizedStrings::password_screen_enter_title, "password_screen_enter_title", "Enter Password"},
    {&LocalizedStrings::password_screen_set_title, "password_screen_set_title", "Set Password"},
    {&LocalizedStrings::rename_screen_title, "rename_screen_title", "Title"},
    {&LocalizedStrings::rete_us_alert_no, "rete_us_alert_no", "No"},
    {&LocalizedStrings::rete_us_alert_title, "rete_us_alert_title", "Do you like app?"},
    {&LocalizedStrings::rete_us_alert_yes, "rete_us_alert_yes", "Yes"},
    {&LocalizedStrings::second_welcome_screen_button, "second_welcome_screen_button", "Continue"},
    {&LocalizedStrings::second_welcome_screen_subTitle, "second_welcome_screen_subTitle", "Enter your password to sign in to the app for privacy"},
    {&LocalizedStrings::second_welcome_screen_title, "second_welcome_screen_title", "Secure Information Protection"},
    {&LocalizedStrings::settings_screen_back_button, "settings_screen_back_button", "My Apps"},
    {&LocalizedStrings::settings_screen_enabledPassword, "settings_screen_enabledPassword", "Enable Password"},
    {&LocalizedStrings::settings_screen_howToUse, "settings_screen_howToUse", "How to use?"},
    {&LocalizedStrings::settings_screen_privacy, "settings_screen_privacy", "Privacy Policy"},
    {&LocalizedStrings::settings_screen_rateUs, "settings_screen_rateUs", "Rate Us"},
    {&LocalizedStrings::settings_screen_share, "settings_screen_share", "Share With Friends"},
    {&LocalizedStrings::settings_screen_support, "settings_screen_support", "Support"},
    {&LocalizedStrings::settings_screen_terms, "settings_screen_terms", "Terms of Use"},
    {&LocalizedStrings::settings_screen_title, "settings_screen_title", "Settings"},
    {&LocalizedStrings::error_no_internet, "error_no_internet", "No internet connection"},
    {&LocalizedStrings::error_title, "error_title", "Error"},
    {&LocalizedStrings::error_Ok, "error_Ok", "OK"},  };
  // Every call returns the same vector by reference.
  return cases;
}

// A main bundle whose files the test can change while it runs.
struct EditableBundle {
  // Maps a bundle path to its file text. Held by shared_ptr so the installed reader keeps the map
  // alive and sees edits made through this member.
  std::shared_ptr<std::map<std::string, std::string>> files = std::make_shared<std::map<std::string, std::string>>();

  void install() {
    // The reader captures this copy by value, so it holds the map itself rather than the
    // EditableBundle object.
    auto shared = files;
    // Swaps the process-wide main bundle. The "en" argument is the locale used to pick a table, as
    // the "ar" and "de" bundles in ShippedStringTablesTest show.
    services::Bundle::replaceMain(std::make_shared<services::Bundle>(
        [shared](const std::string& path) -> std::optional<std::string> {
          auto found = shared->find(path);
          // An unknown path reads as no file, which the lookups treat as no table.
          if (found == shared->end()) return std::nullopt;
          return found->second;
        },
        "en"));
  }
};

}  // namespace localizedtexts
