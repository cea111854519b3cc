#include "platform/data/LocalStorageCodec.hpp"

#include <cstdint>
#include <vector>

namespace data {

namespace {

// Ranges of UTF-16 high and low surrogates; one of each, high first, encodes one code point above
// U+FFFF.
bool isHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Writes one code point as 1 to 4 UTF-8 bytes, chosen by its size; e.g. U+00E9 gives
// 0xC0|(0xE9>>6) = 0xC3, then 0x80|0x29 = 0xA9. Callers pass only values up to U+10FFFF and never
// a surrogate.
void appendUTF8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// UTF-8 of the text; a lone surrogate becomes U+FFFD and clears `wellFormed`.
std::string toUTF8(const std::u16string& text, bool& wellFormed) {
  std::string out;
  out.reserve(text.size());
  wellFormed = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // A high unit followed by a low one is one code point: D83D DE00 gives 0x10000 + (0x3D << 10)
    // + 0x200 = 0x1F600, and the low unit is skipped.
    if (isHigh(unit) && i + 1 < text.size() && isLow(text[i + 1])) {
      appendUTF8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (isHigh(unit) || isLow(unit)) {
      wellFormed = false;
      appendUTF8(out, 0xFFFD);
    } else {
      appendUTF8(out, unit);
    }
  }
  return out;
}

// Decodes UTF-8 into UTF-16; false on bytes that are not UTF-8.
bool appendFromUTF8(std::u16string& out, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::uint32_t codePoint = 0;
    int extra = 0;
    // The lead byte gives the length and its payload bits: 0xxxxxxx one byte, 110xxxxx two,
    // 1110xxxx three, 11110xxx four; a stray continuation byte or a byte from 0xF8 up fails.
    if (lead < 0x80) {
      codePoint = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      codePoint = lead & 0x1F, extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      codePoint = lead & 0x0F, extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      codePoint = lead & 0x07, extra = 3;
    } else {
      return false;
    }
    for (int k = 1; k <= extra; ++k) {
      // Each continuation byte must exist and have the form 10xxxxxx, so a text cut off
      // mid-sequence fails.
      if (i + k >= text.size()) return false;
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 decodes to 0 with one extra byte, below the 0x80 a two-byte
    // form needs), values past U+10FFFF and encoded surrogates.
    if (codePoint < smallest[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
      return false;
    // Code points above U+FFFF become a surrogate pair, the reverse of the step in toUTF8.
    if (codePoint >= 0x10000) {
      codePoint -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
      out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    } else {
      out += static_cast<char16_t>(codePoint);
    }
    i += extra + 1;
  }
  return true;
}

// ASCII-only string literal, valid both as JSON and as script: every unit
// outside printable ASCII is a \u escape, lone surrogates included.
void appendQuoted(std::string& out, const std::u16string& text) {
  static const char digits[] = "0123456789abcdef";
  out += '"';
  for (char16_t unit : text) {
    // Quote and backslash are escaped; other printable ASCII passes through unchanged.
    if (unit == '"' || unit == '\\') {
      out += '\\';
      out += static_cast<char>(unit);
    } else if (unit >= 0x20 && unit < 0x7F) {
      out += static_cast<char>(unit);
    } else {
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 0xF];
    }
  }
  out += '"';
}

// A strict reader for the shapes a capture gives: a list of [text, text]
// pairs or a flat object of texts. Nothing nests deeper, so neither does
// the reader.
class CaptureReader {
 public:
  explicit CaptureReader(std::string_view text) : text_(text) {}

  // Dispatches on the first non-blank character: an object reads key:value members, a list reads
  // [key, value] pairs, and any other start fails.
  LocalStorageCodec::Decoded read() {
    LocalStorage storage;
    skipBlanks();
    if (take('{')) {
      // The item lambdas report through failure_ via fail(); entries looks only at failure_, not
      // at what they return.
      if (!entries('}', storage, [&](std::u16string& key, std::u16string& value) {
            if (!string(key)) return fail("a key is not text");
            skipBlanks();
            if (!take(':')) return fail("it is not an object of texts");
            skipBlanks();
            if (!string(value)) return fail("a value is not text");
            return LocalStorageCodec::Decoded{};
          }))
        return failure_;
    } else if (take('[')) {
      if (!entries(']', storage, [&](std::u16string& key, std::u16string& value) {
            if (!take('[')) return fail("it is not a list of pairs");
            skipBlanks();
            if (!string(key)) return fail("a key is not text");
            skipBlanks();
            if (!take(',')) return fail("it is not a list of pairs");
            skipBlanks();
            if (!string(value)) return fail("a value is not text");
            skipBlanks();
            if (!take(']')) return fail("it is not a list of pairs");
            return LocalStorageCodec::Decoded{};
          }))
        return failure_;
    } else {
      return fail("it is not an object or a list");
    }
    skipBlanks();
    // Blanks may follow the value, but anything else, such as a second value, makes the whole
    // capture unreadable.
    if (at_ != text_.size()) return fail("there is more after the value");
    return {std::move(storage), {}};
  }

 private:
  // Stores the error so entries and read can hand the same result on.
  LocalStorageCodec::Decoded fail(const std::string& why) {
    failure_ = {std::nullopt, why};
    return failure_;
  }

  // Items separated by commas up to `close`; each read by `item`, which
  // leaves an error in failure_ when it fails.
  template <typename Item>
  bool entries(char close, LocalStorage& storage, Item item) {
    // An empty container, {} or [], is accepted before any item is read.
    skipBlanks();
    if (take(close)) return true;
    for (;;) {
      std::u16string key, value;
      skipBlanks();
      // Cleared for each item so only this item's failure is seen.
      failure_.error.clear();
      item(key, value);
      if (!failure_.error.empty()) return false;
      // A repeated key overwrites the earlier value.
      storage[std::move(key)] = std::move(value);
      skipBlanks();
      // A comma must be followed by another item, so [["a","b"],] fails in the item with "it is
      // not a list of pairs", and {"a":"b",} with "a key is not text".
      if (take(',')) continue;
      if (take(close)) return true;
      fail(close == '}' ? "it is not an object of texts" : "it is not a list of pairs");
      return false;
    }
  }

  // Only JSON's four whitespace characters count as blanks.
  void skipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  bool take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // Unescaped bytes gather into a run from runStart and are decoded as UTF-8 at each escape and at
  // the closing quote; a run that is not UTF-8 fails the string.
  bool string(std::u16string& out) {
    if (!take('"')) return false;
    std::size_t runStart = at_;
    auto flushRun = [&] { return appendFromUTF8(out, text_.substr(runStart, at_ - runStart)); };
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"') {
        if (!flushRun()) return false;
        ++at_;
        return true;
      }
      // JSON forbids raw control characters inside a string.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        ++at_;
        continue;
      }
      // A backslash as the last byte leaves no escape letter, so the string fails.
      if (!flushRun() || at_ + 1 >= text_.size()) return false;
      const char escape = text_[at_ + 1];
      at_ += 2;
      switch (escape) {
        case '"': out += u'"'; break;
        case '\\': out += u'\\'; break;
        case '/': out += u'/'; break;
        case 'b': out += u'\b'; break;
        case 'f': out += u'\f'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 't': out += u'\t'; break;
        case 'u': {
          // Needs four hex digits; either letter case is taken.
          if (at_ + 4 > text_.size()) return false;
          char16_t unit = 0;
          for (int k = 0; k < 4; ++k) {
            const char h = text_[at_ + k];
            unit <<= 4;
            if (h >= '0' && h <= '9') unit |= h - '0';
            else if (h >= 'a' && h <= 'f') unit |= h - 'a' + 10;
            else if (h >= 'A' && h <= 'F') unit |= h - 'A' + 10;
            else return false;
          }
          // Kept unit by unit: a surrogate needs no partner here.
          out += unit;
          at_ += 4;
          break;
        }
        default: return false;
      }
      // The next raw run starts right after the escape.
      runStart = at_;
    }
    // Reaching the end without a closing quote fails.
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  LocalStorageCodec::Decoded failure_;
};

// Rebuilds a text from a list of numbers, each an unsigned integer up to 0xFFFF; a negative, a
// fraction, text or a nested list makes it unreadable, and only this one level is looked at.
std::optional<std::u16string> unitsFrom(const nlohmann::json& list) {
  if (!list.is_array()) return std::nullopt;
  std::u16string text;
  text.reserve(list.size());
  for (const auto& unit : list) {
    if (!unit.is_number_unsigned() || unit.get<std::uint64_t>() > 0xFFFF) return std::nullopt;
    text += static_cast<char16_t>(unit.get<std::uint64_t>());
  }
  return text;
}

// Each code unit becomes a number, so lone surrogates keep their exact value.
nlohmann::json unitsOf(const std::u16string& text) {
  nlohmann::json list = nlohmann::json::array();
  for (char16_t unit : text) list.push_back(static_cast<std::uint64_t>(unit));
  return list;
}

}  // namespace

std::u16string LocalStorageCodec::fromUTF8(std::string_view text) {
  std::u16string out;
  // Gives the empty text both for empty input and for input that is not UTF-8, dropping any part
  // already decoded.
  if (!appendFromUTF8(out, text)) return {};
  return out;
}

LocalStorageCodec::Decoded LocalStorageCodec::fromCaptureJSON(std::string_view json) {
  // An empty answer gets its own message rather than a parse error.
  if (json.empty()) return {std::nullopt, "the page gave no value"};
  return CaptureReader(json).read();
}

LocalStorageCodec::Decoded LocalStorageCodec::fromDictionary(const nlohmann::json& dictionary) {
  if (!dictionary.is_object()) return {std::nullopt, "it is not a dictionary"};
  LocalStorage storage;
  for (const auto& [slot, value] : dictionary.items()) {
    std::u16string key;
    if (!appendFromUTF8(key, slot)) return {std::nullopt, "a key is not text"};
    switch (value.type()) {
      case nlohmann::json::value_t::string: {
        std::u16string text;
        if (!appendFromUTF8(text, value.get_ref<const std::string&>())) return {std::nullopt, "a value is not text"};
        storage[key] = std::move(text);
        break;
      }
      // Older saves may hold plain numbers or flags; the page always saw
      // them as their text.
      case nlohmann::json::value_t::boolean:
        // A flag is kept as the text script would show for it.
        storage[key] = value.get<bool>() ? u"true" : u"false";
        break;
      case nlohmann::json::value_t::number_integer:
      case nlohmann::json::value_t::number_unsigned:
      case nlohmann::json::value_t::number_float:
        // A number is kept as its JSON text, e.g. 3 gives "3" and 1.5 gives "1.5"; dump() writes
        // ASCII here, so fromUTF8 succeeds.
        storage[key] = fromUTF8(value.dump());
        break;
      case nlohmann::json::value_t::array:
        // Pairs of code-unit lists; any other nesting is not ours. Each
        // level is checked for its exact shape before anything below it
        // is looked at, so no depth of nesting is ever walked.
        for (const auto& pair : value) {
          if (!pair.is_array() || pair.size() != 2)
            return {std::nullopt, "a saved value is nested deeper than local storage can be"};
          // The slot's own key is not used: each pair carries its exact key, and an empty list
          // adds nothing.
          auto pairKey = unitsFrom(pair[0]);
          auto pairValue = unitsFrom(pair[1]);
          if (!pairKey || !pairValue)
            return {std::nullopt, "a saved value is nested deeper than local storage can be"};
          storage[std::move(*pairKey)] = std::move(*pairValue);
        }
        break;
      default:
        return {std::nullopt, "a saved value is nested deeper than local storage can be"};
    }
  }
  return {std::move(storage), {}};
}

// Groups entries by the UTF-8 form of their key, where each lone surrogate reads as U+FFFD, so
// that keys that would land on the same dictionary key are found before any is written.
nlohmann::json LocalStorageCodec::toDictionary(const LocalStorage& storage) {
  struct Slot {
    std::vector<const LocalStorage::value_type*> entries;
    bool plain = true;
  };
  std::map<std::string, Slot> slots;
  for (const auto& entry : storage) {
    bool keyWellFormed = true, valueWellFormed = true;
    auto& slot = slots[toUTF8(entry.first, keyWellFormed)];
    // Only the value's well-formedness flag is wanted here; its text is rebuilt below when needed.
    toUTF8(entry.second, valueWellFormed);
    slot.entries.push_back(&entry);
    slot.plain = slot.plain && keyWellFormed && valueWellFormed;
  }
  nlohmann::json dictionary = nlohmann::json::object();
  for (const auto& [key, slot] : slots) {
    // A lone, well-formed entry is written as plain text, otherwise every entry of the slot goes
    // in as code-unit pairs: keys u"a\xD800" and u"a\xFFFD" share one slot and become two pairs,
    // while key "b" with value "x" is written as "b": "x".
    if (slot.plain && slot.entries.size() == 1) {
      bool wellFormed = true;
      dictionary[key] = toUTF8(slot.entries.front()->second, wellFormed);
      continue;
    }
    nlohmann::json pairs = nlohmann::json::array();
    for (const auto* entry : slot.entries) pairs.push_back({unitsOf(entry->first), unitsOf(entry->second)});
    dictionary[key] = std::move(pairs);
  }
  return dictionary;
}

std::string LocalStorageCodec::toScriptLiteral(const LocalStorage& storage) {
  std::string out = "[";
  for (const auto& [key, value] : storage) {
    // The comma goes before every pair but the first, since out is just "[" until one is written;
    // an empty storage gives "[]".
    if (out.size() > 1) out += ",";
    out += "[";
    appendQuoted(out, key);
    out += ",";
    appendQuoted(out, value);
    out += "]";
  }
  return out + "]";
}

}  // namespace data
