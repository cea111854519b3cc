/*
 * Checks title text against the title sheet's rules by counting user-perceived characters with
 * ICU's root-locale character break iterator, after converting the UTF-8 input to ICU's UTF-16
 * strings. characterCount and acceptsEdit share one counting helper, so both see the same length.
 */
#include "modules/rename/ReNameRules.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace ReNameRules {

namespace {

// Returns null when ICU cannot build the iterator, and each caller then falls back or refuses.
std::unique_ptr<icu::BreakIterator> characters(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return nullptr;
  it->setText(text);
  return it;
}

std::size_t count(const icu::UnicodeString& text) {
  auto it = characters(text);
  // Without an iterator, code points are counted instead, so a flag made of two code points counts
  // as 2.
  if (!it) return static_cast<std::size_t>(text.countChar32());
  std::size_t n = 0;
  // Each next() up to DONE crosses one boundary, so "ab" gives 2 and empty text gives 0.
  it->first();
  while (it->next() != icu::BreakIterator::DONE) ++n;
  return n;
}

}  // namespace

bool isDoneEnabled(const std::optional<std::string>& text) {
  if (!text || text->empty()) return false;
  return (*text)[0] != ' ';
}

std::size_t characterCount(const std::string& text) { return count(icu::UnicodeString::fromUTF8(text)); }

bool acceptsEdit(const std::string& current, std::size_t location, std::size_t length, const std::string& replacement) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(current);
  const auto size = static_cast<std::size_t>(text.length());
  if (location > size || length > size - location) return false;
  auto it = characters(text);
  if (!it) return false;
  const auto start = static_cast<int32_t>(location), end = static_cast<int32_t>(location + length);
  // A range that ends inside a cluster is refused, e.g. location 1 in a single emoji stored as two
  // UTF-16 units.
  if (!it->isBoundary(start) || !it->isBoundary(end)) return false;
  icu::UnicodeString edited(text);
  edited.replace(start, end - start, icu::UnicodeString::fromUTF8(replacement));
  // The limit applies to the whole edited text, so pasting 5 characters into 18 is refused, not
  // cut to fit.
  return count(edited) <= kMaximumTitleLength;
}

}  // namespace ReNameRules
