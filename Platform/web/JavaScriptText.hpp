#pragma once
// Texts that go into script the app evaluates in a page: the one escaper, the check of names that
// go in unquoted, and JSON as script.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace platform::JavaScriptText {

// For the inside of a single-quoted script string: a backslash before each backslash and single
// quote; line feed, carriage return, U+2028 and U+2029 as \n, \r, \u2028, \u2029; other control
// characters as \u00XX; invalid UTF-8 as U+FFFD.
std::string escaped(std::string_view text);
// The same between single quotes.
std::string quoted(std::string_view text);
// Dot-separated identifiers (ASCII letters, digits, "_" and "$", none starting with a digit, none
// a reserved word), 256 characters at most.
bool isCallbackName(std::string_view text);
// Compact JSON with U+2028 and U+2029 escaped (older engines end a line there); nothing for a
// value JSON cannot hold (data, dates).
std::optional<std::string> json(const Value& value);

}  // namespace platform::JavaScriptText
