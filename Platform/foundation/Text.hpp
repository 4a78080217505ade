#pragma once
// Unicode text helpers over UTF-8 std::strings: UTF-16 counting (what text lengths and ranges
// are measured in), grapheme clusters (what a reader calls characters), trimming, case and
// search folding.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace platform {
class Locale;
}

namespace platform::Text {

bool isValidUTF8(std::string_view text);
// Bytes of text; and text of bytes, nothing when they are not UTF-8.
Data data(std::string_view text);
[[nodiscard]] std::optional<std::string> fromData(const Data& bytes);

std::u16string toUTF16(std::string_view text);  // invalid sequences become U+FFFD
std::string fromUTF16(std::u16string_view text);  // lone surrogates become U+FFFD

// Length in UTF-16 code units (an emoji outside the BMP counts 2).
std::size_t utf16Length(std::string_view text);
// Byte offset of a UTF-16 index; nothing past the end or inside a surrogate pair.
[[nodiscard]] std::optional<std::size_t> utf8Offset(std::string_view text, std::size_t utf16Index);
// UTF-16 index of a byte offset; nothing past the end or inside a UTF-8 sequence.
[[nodiscard]] std::optional<std::size_t> utf16Index(std::string_view text, std::size_t utf8Offset);
// Nothing when the range runs past the end or splits a surrogate pair.
[[nodiscard]] std::optional<std::string> utf16Substring(std::string_view text, std::size_t location, std::size_t length);

std::size_t graphemeCount(std::string_view text);
// UTF-16 indexes of the grapheme cluster boundaries of text, 0 and text.size() included.
std::vector<std::size_t> graphemeBoundaries16(std::u16string_view text);

// Where a line may end in text (UTF-16 indexes after the break, in order, text.size() last), each
// with whether the line must end there (after a hard line break).
struct LineBreak {
    std::size_t index;
    bool mandatory;
    bool operator==(const LineBreak&) const = default;
};
std::vector<LineBreak> lineBreaks(std::u16string_view text);
// The clusters [start, start + length), clamped to the text.
std::string graphemeSubstring(std::string_view text, std::size_t start, std::size_t length);

// White space: tab and Unicode space separators (Zs). Newlines: U+000A-U+000D, U+0085,
// U+2028, U+2029.
std::string trimmingWhitespace(std::string_view text);
std::string trimmingWhitespaceAndNewlines(std::string_view text);

// The word units of text in text order, as the root locale's word break rules find them (spaces
// and punctuation are not words). Without ICU's data: the runs between white space.
std::vector<std::string> words(std::string_view text);

// Full Unicode case mapping without locale rules ("ß" upper-cases to "SS").
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

// Canonical composition (NFC): canonically equivalent texts ("\u00E9" and "e\u0301") give the
// same bytes. Invalid sequences become U+FFFD.
std::string precomposed(std::string_view text);
// Whether the texts are canonically equivalent. Texts that are not both valid UTF-8 are equal
// only byte for byte.
bool isCanonicallyEquivalent(std::string_view a, std::string_view b);

// Decomposes (NFD), drops combining marks and case-folds: "Éclair" and "eclair" fold alike.
std::string foldForSearch(std::string_view text);
// Case- and diacritic-insensitive predicates on folded text; an empty needle is contained
// in, and a prefix and suffix of, everything.
bool equalsInsensitive(std::string_view a, std::string_view b);
bool containsInsensitive(std::string_view text, std::string_view needle);
bool hasPrefixInsensitive(std::string_view text, std::string_view prefix);
bool hasSuffixInsensitive(std::string_view text, std::string_view suffix);

// Negative, zero or positive as a sorts before, with or after b for the locale's collation at
// secondary strength: case is ignored, accents are not.
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b, const Locale& locale);

}  // namespace platform::Text
