#pragma once
// Property lists (XML or binary) <-> Value.
//
// Booleans, integers, reals, dates and data keep their own types through a round trip. A property
// list has no null: writing a Value that holds a Null anywhere fails. Binary lists keep dates to
// the microsecond, XML ones to the second and of the years 0000 to 9999 ("YYYY-MM-DDTHH:MM:SSZ").
// XML integers are decimal; in either format an integer outside the 64-bit signed range (an
// unsigned one above 2^63 - 1 included) fails the read, as do keys and texts that are not UTF-8.
// A UID (found in other programs' keyed archives) reads as the dictionary {"CF$UID": n}.

#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform::PropertyList {

inline constexpr const char* ErrorDomain = "platform.PropertyList";
enum ErrorCode : std::int64_t {
    InvalidInput = 1,      // neither an XML nor a binary property list, or a damaged one
    UnsupportedValue = 2,  // a Null (or a non-finite real in XML) cannot be written
};

enum class Format { XML, Binary };

// The format is detected from the bytes.
[[nodiscard]] std::optional<Value> parse(const Data& bytes, Error* error = nullptr);
std::optional<Data> write(const Value& value, Format format, Error* error = nullptr);

[[nodiscard]] std::optional<Value> readFile(const std::string& path, Error* error = nullptr);
// Atomic: readers see the old file or the new one, never a part.
[[nodiscard]] bool writeFile(const std::string& path, const Value& value, Format format, Error* error = nullptr);

}  // namespace platform::PropertyList
