#pragma once
#include <cstddef>
#include <optional>
#include <string>

// The title rules of the title sheet, kept apart from the screen.
namespace ReNameRules {

inline constexpr std::size_t kMaximumTitleLength = 20;

// Done is offered unless the text is absent, empty, or starts with a space
// (U+0020 only: a tab or no-break space does not count).
bool isDoneEnabled(const std::optional<std::string>& text);

// User-perceived characters (extended grapheme clusters) of UTF-8 text.
std::size_t characterCount(const std::string& text);

// Whether replacing the UTF-16 range [location, location + length) of
// `current` with `replacement` is allowed: the range must lie inside the text
// and not cut through a character, and the result must keep at most 20
// characters. A refused edit is refused whole.
bool acceptsEdit(const std::string& current, std::size_t location, std::size_t length, const std::string& replacement);

}  // namespace ReNameRules
