#pragma once
// MS-DOS date and time words of the ZIP records, taken in UTC.

#include <cstdint>

#include "Platform/foundation/Value.hpp"

namespace trackline {

// ((year - 1980) << 9) | (month << 5) | day, the year clamped to 1980-2099; 0 when the date
// cannot be broken into calendar fields.
std::uint16_t dosDate(platform::Date date);
// (hour << 11) | (minute << 5) | (second / 2); 0 when the date cannot be broken down.
std::uint16_t dosTime(platform::Date date);
// The UTC date of a pair of words; fields out of range carry over into their neighbours.
platform::Date dateFromDosWords(std::uint16_t date, std::uint16_t time);

}  // namespace trackline
