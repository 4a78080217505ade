#pragma once
// Times as the back end exchanges them: milliseconds since 1970 in 64-bit integers, truncated.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace zova {

struct NUVDateAdditions {
    enum class DateStyle { None, Short, Medium, Long, Full };

    static std::int64_t currentTimeInMilliseconds();
    static std::int64_t currentTimeInSeconds();
    // Now shifted by the default time zone's offset; only differences of two values mean anything.
    static std::int64_t currentGMTInMilliseconds();

    // A time stamp may also arrive as a value: a number or a decimal text of milliseconds
    // (NUVJSONFields::serverTimeOf); anything else gives nothing.
    static platform::Date dateFromTimeStamp(double timeStamp);
    [[nodiscard]] static std::optional<platform::Date> dateFromTimeStamp(const platform::Value& timeStamp);
    // A server day sent as midnight UTC, shifted so that it shows as that day in the local zone.
    static platform::Date absoluteDateFromTimestamp(std::int64_t timeStamp);

    // The date alone, in the current locale's date style and the default zone.
    static std::string dateStringForCurrentLocaleWithStyle(DateStyle style, double timeStamp);
    [[nodiscard]] static std::optional<std::string> dateStringForCurrentLocaleWithStyle(
        DateStyle style, const platform::Value& timeStamp);
    // Formatted in "UTC" with the locale's pattern for the template.
    static std::string epochDateStringFromTimestamp(double timeStamp, std::string_view dateTemplate);
    [[nodiscard]] static std::optional<std::string> epochDateStringFromTimestamp(const platform::Value& timeStamp,
                                                                               std::string_view dateTemplate);
    // Formatted in the default zone with the locale's pattern for the template.
    static std::string toStringWithTemplate(platform::Date date, std::string_view dateTemplate);

    // Calendar operations on a date (NUVDateAdditionsCalendar.cpp). "Current" is the user's
    // calendar (Calendar::current()); "Gregorian" one made from its identifier alone: Sunday weeks,
    // one day enough for the first week. All in the default zone. A first or last day is that day
    // at 00:00:00; an end is 23:59:59. Where the calendar cannot make the date, the date itself.
    static std::string stringFromTemplate(platform::Date date, std::string_view dateTemplate);
    static int dayOfYear(platform::Date date);  // Gregorian, 1 ... 366; 0 when none
    static bool isInCurrentYear(platform::Date date);
    static platform::Date startOfMonth(platform::Date date);
    static platform::Date lastDayOfMonth(platform::Date date);
    static platform::Date firstDayOfPreviousMonth(platform::Date date);
    static platform::Date startOfWeek(platform::Date date);  // Gregorian: the Sunday
    static platform::Date endOfWeek(platform::Date date);    // the Saturday, 23:59:59
    static platform::Date endOfDay(platform::Date date);
    // The quarter is the number the current locale formats with "Q" (0 when that is no number).
    static platform::Date firstDayOfQuarter(platform::Date date);
    static platform::Date firstDayOfPreviousQuarter(platform::Date date);
    static platform::Date lastDayOfQuarter(platform::Date date);
    static std::string shortMonthName(platform::Date date);

    // Not before now and at most `days` whole days (of 86,400 seconds) after it.
    static bool isWithinNextDays(platform::Date date, std::int64_t days);
};

}  // namespace zova
