/*
 * Looks up the platform's own texts in a table holding one English and one Arabic string per key.
 * The main bundle's language code picks the column, and the application's name is filled in where
 * a text asks for it.
 */
#include "platform/services/core/SystemTexts.hpp"

#include "platform/services/core/Bundle.hpp"

namespace services {

namespace {

struct Row {
  SystemText key;
  const char* english;
  const char* arabic;
};

// One row per text, one column per language.
constexpr Row kTable[] = {
    {SystemText::copyLink, "Copy Link", "نسخ الرابط"},
    {SystemText::sendByEmail, "Send by E-mail", "إرسال بالبريد الإلكتروني"},
    {SystemText::openInBrowser, "Open in Browser", "فتح في المتصفح"},
    {SystemText::back, "Back", "رجوع"},
    {SystemText::trackingTitle,
     "Allow \u201C%@\u201D to track your activity across other companies\u2019 apps and websites?",
     "هل تريد السماح لـ \u201D%@\u201C بتتبع نشاطك عبر تطبيقات ومواقع الويب الخاصة بالشركات الأخرى؟"},
    {SystemText::trackingDeny, "Ask App Not to Track", "مطالبة التطبيق بعدم التتبع"},
    {SystemText::trackingAllow, "Allow", "السماح"},
    {SystemText::trackingMessage, "%@ uses this only to count how people find the app.",
     "يستخدم %@ هذا فقط لمعرفة كيف يجد الناس التطبيق."},
    {SystemText::reviewTitle, "Enjoying %@?\nTap a star to rate it.", "هل تستمتع بـ %@؟\nاضغط على نجمة لتقييمه."},
    {SystemText::reviewNotNow, "Not Now", "ليس الآن"},
    {SystemText::reviewSubmit, "Submit", "إرسال"},
};

}  // namespace

bool systemTextsAreEnglish() {
  const auto& language = Bundle::main()->languageCode();
  // Only the code "ar" selects Arabic; a bundle with no language code, or any other code, reads
  // English.
  return !(language && *language == "ar");
}

std::string systemText(SystemText text, const std::string& name) {
  const bool arabic = !systemTextsAreEnglish();
  std::string value;
  // Every row is scanned and the last match wins; a key without a row gives an empty text.
  for (const auto& row : kTable) {
    if (row.key == text) value = arabic ? row.arabic : row.english;
  }
  // Only the first "%@" is replaced, and an empty name simply removes it.
  if (auto at = value.find("%@"); at != std::string::npos) value.replace(at, 2, name);
  return value;
}

std::string applicationDisplayName() {
  // Falls back to a fixed name when the bundle has no display name.
  return Bundle::main()->infoValue("CFBundleDisplayName").value_or("Brindlecove");
}

}  // namespace services
