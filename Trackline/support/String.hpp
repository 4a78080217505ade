#pragma once
// Text helpers of the framework and its host. Positions and counts are user-perceived characters
// (grapheme clusters): a letter with a combining accent, or a flag, is one character. Every index
// is clamped into the text, so no call is ever out of bounds. White space means Unicode white
// space and line breaks, trimmed from both ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace trackline::String {

std::int64_t length(std::string_view text);
// The one character at position i; empty when i is negative or not below length.
std::string at(std::string_view text, std::int64_t i);
// The characters [a, b), both ends clamped into the text.
std::string range(std::string_view text, std::int64_t a, std::int64_t b);
// From position i to the end; a negative i gives the whole text.
std::string substringFromIndex(std::string_view text, std::int64_t i);
// The first i characters.
std::string substringToIndex(std::string_view text, std::int64_t i);

bool isEmptyBySpaceTrim(std::string_view text);
// `other` unchanged when it holds anything besides white space, else the text.
std::string prefer(std::string_view text, std::string_view other);
// head + "-" + text when head holds anything besides white space, else the text.
std::string prefix(std::string_view text, std::string_view head);
// What follows the first occurrence of marker; nothing when it is empty or does not occur.
[[nodiscard]] std::optional<std::string> stringAfter(std::string_view text, std::string_view marker);
// What lies between the first `from` and the first `to` at or after its end.
[[nodiscard]] std::optional<std::string> slice(std::string_view text, std::string_view from, std::string_view to);
// True when a non-empty element of the list occurs in the text.
bool contains(std::string_view text, const std::vector<std::string>& list);
// Removes suffix when the text ends with it; otherwise the text unchanged.
std::string deletingSuffix(std::string_view text, std::string_view suffix);

// Parsed with the pattern in the device's current locale and time zone.
[[nodiscard]] std::optional<platform::Date> date(std::string_view text, std::string_view format);

[[nodiscard]] std::optional<platform::Data> utf8Data(std::string_view text);
// The text as JSON: the top-level object, or the top-level array when all its elements are
// objects. A parse error is printed to the console.
[[nodiscard]] std::optional<platform::Dictionary> dictionary(std::string_view text);
std::optional<std::vector<platform::Dictionary>> array(std::string_view text);

// An event line whose "custom" member is the text of a JSON array of objects, re-written compact
// with that array in place of the text; any other line unchanged.
std::string deEscapedCustomData(std::string_view text);

}  // namespace trackline::String
