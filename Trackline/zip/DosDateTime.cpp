/*
 * Converts between a point in time and the two 16-bit MS-DOS words, in UTC. dosDate and dosTime
 * break the date down through utcFields, while dateFromDosWords unpacks the bits and lets timegm
 * normalize them.
 */
#include "Trackline/zip/DosDateTime.hpp"

#include <algorithm>
#include <ctime>
#include <optional>

namespace trackline {

namespace {

std::optional<std::tm> utcFields(platform::Date date) {
    const auto seconds = static_cast<std::time_t>(date.timeIntervalSince1970);  // toward zero
    std::tm fields{};
    if (gmtime_r(&seconds, &fields) == nullptr) {
        return std::nullopt;
    }
    return fields;
}

}  // namespace

std::uint16_t dosDate(platform::Date date) {
    const auto fields = utcFields(date);
    if (!fields) {
        return 0;
    }
    // Clamping keeps the year offset within its 7 bits: 2024-03-15 gives (44 << 9) + (3 << 5) + 15
    // = 22639.
    const int year = std::clamp(fields->tm_year + 1900, 1980, 2099);
    return static_cast<std::uint16_t>(((year - 1980) << 9) + ((fields->tm_mon + 1) << 5) + fields->tm_mday);
}

std::uint16_t dosTime(platform::Date date) {
    const auto fields = utcFields(date);
    if (!fields) {
        return 0;
    }
    return static_cast<std::uint16_t>((fields->tm_hour << 11) + (fields->tm_min << 5) + fields->tm_sec / 2);
}

platform::Date dateFromDosWords(std::uint16_t date, std::uint16_t time) {
    std::tm fields{};
    fields.tm_sec = (time & 0x1F) * 2;
    fields.tm_min = (time >> 5) & 0x3F;
    fields.tm_hour = time >> 11;
    fields.tm_mday = date & 0x1F;
    // The word counts months from 1 and tm from 0, so a zero date word means day 0 of month -1,
    // which timegm turns into 1979-11-30.
    fields.tm_mon = ((date >> 5) & 0x0F) - 1;
    fields.tm_year = 1980 + (date >> 9) - 1900;
    fields.tm_isdst = 0;
    return platform::Date{static_cast<double>(timegm(&fields))};
}

}  // namespace trackline
