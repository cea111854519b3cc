#pragma once
#include <string>
#include <vector>

// The screens' texts. Each accessor is named after its key in the strings
// table "Localizable"; its text is looked up on first use, with the English
// fallback for a key the table lacks, and then kept for the rest of the run.
#define BRINDLECOVE_LOCALIZED_TEXTS(X)                                                          \
  X(add_screen_title, "Add App")                                                                \
  X(changeApp_Screen_button, "Done")                                                            \
  X(edit_screen_deleteButton, "Delete")                                                         \
  X(edit_screen_renameButton, "Rename")                                                         \
  X(error_incorrect_password, "Incorrect Password")                                             \
  X(first_welcome_screen_button, "Continue")                                                    \
  X(first_welcome_screen_subTitle, "Easily switch between your social media accounts")          \
  X(first_welcome_screen_title, "Multiple Accounts in One App")                                 \
  X(guide_screen_back_button, "Settings")                                                       \
  X(guide_screen_button, "Continue")                                                            \
  X(guide_screen_description1, "Select the application you want to add")                       \
  X(guide_screen_description2, "Log in to your account with one click")                         \
  X(guide_screen_description3, "Follow Step 1 and Step 2 for all the social networks you want") \
  X(guide_screen_subTitle1, "Step 1")                                                           \
  X(guide_screen_subTitle2, "Step 2")                                                           \
  X(guide_screen_subTitle3, "Step 3")                                                           \
  X(guide_screen_title, "Guide")                                                                \
  X(main_screen_add_button, "Add App")                                                          \
  X(main_screen_all_button, "All")                                                              \
  X(main_screen_description_text, "Add Your First Application")                                 \
  X(main_screen_title, "My Apps")                                                               \
  X(password_screen_confirm_title, "Confirm Password")                                          \
  X(password_screen_enter_title, "Enter Password")                                              \
  X(password_screen_set_title, "Set Password")                                                  \
  X(rename_screen_title, "Title")                                                               \
  X(rete_us_alert_no, "No")                                                                     \
  X(rete_us_alert_title, "Do you like app?")                                                    \
  X(rete_us_alert_yes, "Yes")                                                                   \
  X(second_welcome_screen_button, "Continue")                                                   \
  X(second_welcome_screen_subTitle, "Enter your password to sign in to the app for privacy")    \
  X(second_welcome_screen_title, "Secure Information Protection")                               \
  X(settings_screen_back_button, "My Apps")                                                     \
  X(settings_screen_enabledPassword, "Enable Password")                                         \
  X(settings_screen_howToUse, "How to use?")                                                    \
  X(settings_screen_privacy, "Privacy Policy")                                                  \
  X(settings_screen_rateUs, "Rate Us")                                                          \
  X(settings_screen_share, "Share With Friends")                                                \
  X(settings_screen_support, "Support")                                                         \
  X(settings_screen_terms, "Terms of Use")                                                      \
  X(settings_screen_title, "Settings")                                                          \
  X(error_no_internet, "No internet connection")                                                \
  X(error_title, "Error")                                                                       \
  X(error_Ok, "OK")

class LocalizedStrings {
 public:
  LocalizedStrings() = delete;

  // The text of `key` in `table`, or `fallback` when the table lacks it, passed
  // through formatting so that "%%" shows as "%". No conversion takes an
  // argument: every caller passes an empty list, and any other "%" sequence is
  // shown as written.
  static std::string lookup(const std::string& table, const std::string& key,
                            const std::vector<std::string>& arguments, const std::string& fallback);

#define BRINDLECOVE_DECLARE_TEXT(key, fallback) static const std::string& key();
  BRINDLECOVE_LOCALIZED_TEXTS(BRINDLECOVE_DECLARE_TEXT)
#undef BRINDLECOVE_DECLARE_TEXT

  // The two texts of the third tour page exist only in the strings table;
  // read once and kept.
  static const std::string& third_welcome_screen_title();
  static const std::string& third_welcome_screen_subTitle();
};

// The main bundle's text for `key` in the default table, with no fallback: a
// key the table lacks shows as the key itself. Not kept: each call looks up
// afresh (the one-account alert title is read this way at each use).
std::string mainBundleLocalizedString(const std::string& key);
