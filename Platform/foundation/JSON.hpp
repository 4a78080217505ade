#pragma once
// JSON text <-> Value.
//
// Reading: objects become Dictionaries in the order their keys arrive, a JSON null is a Value of
// type Null (a missing key stays missing), true/false are Booleans, numbers without a fraction or
// exponent that fit in int64 are Integers and every other number is a Real.
//
// Writing: compact output has no white space at all. Pretty output puts every array element and
// object member on its own line, indented by two spaces per level, with ": " between key and value;
// empty arrays and objects stay "[]" and "{}". Keys keep the Dictionary's insertion order. "/" is
// never escaped; non-ASCII text is written as UTF-8. A real with no fraction is written as "2.0",
// so that it reads back as a Real.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform::JSON {

inline constexpr const char* ErrorDomain = "platform.JSON";
enum ErrorCode : std::int64_t {
    InvalidInput = 1,      // not JSON, not UTF-8, truncated, trailing garbage, a refused fragment
    UnsupportedValue = 2,  // a Date, Data or non-finite real cannot be written
};

// A top-level value that is neither an array nor an object is refused unless allowFragments.
[[nodiscard]] std::optional<Value> parse(std::string_view text, Error* error = nullptr, bool allowFragments = false);
std::optional<Value> parse(const Data& bytes, Error* error = nullptr, bool allowFragments = false);

[[nodiscard]] std::optional<std::string> write(const Value& value, bool pretty = false, Error* error = nullptr);

}  // namespace platform::JSON
