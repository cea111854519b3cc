#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace data {

// A page's local storage. Keys and values are script strings: sequences of
// UTF-16 code units that need not be well formed (a lone surrogate is a
// value like any other and must come back exactly as the page wrote it).
using LocalStorage = std::map<std::u16string, std::u16string>;

// Moves a page's local storage between the capture script's answer, the
// dictionary kept in the user defaults, and the refill script.
//
// In the dictionary, an entry whose key and value are well-formed text is
// kept as plain text under its key, as always. Entries that are not (a lone
// surrogate in key or value), and any entry whose key would collide with
// one of them, are kept under the key with U+FFFD for each lone surrogate,
// as a list of [key, value] pairs of UTF-16 code units.
class LocalStorageCodec {
 public:
  struct Decoded {
    std::optional<LocalStorage> storage;  // absent when unreadable
    std::string error;                    // why it was unreadable
  };

  // The capture script's value as the engine writes it in JSON: a list of
  // [key, value] pairs of text (or an object of text values), lone
  // surrogates as \u escapes.
  static Decoded fromCaptureJSON(std::string_view json);

  // A dictionary read back from the user defaults. Anything nested deeper
  // than the pairs above, or of another shape, is unreadable as a whole;
  // the check never descends further than that, however deep the document.
  static Decoded fromDictionary(const nlohmann::json& dictionary);
  static nlohmann::json toDictionary(const LocalStorage& storage);

  // A script expression: an array of [key, value] string pairs, ASCII only.
  static std::string toScriptLiteral(const LocalStorage& storage);

  static std::u16string fromUTF8(std::string_view text);
};

}  // namespace data
