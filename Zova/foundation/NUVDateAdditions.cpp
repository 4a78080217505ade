/*
 * Converts between the shared clock, millisecond timestamps and localized date text. A timestamp
 * first becomes a platform Date, which counts seconds, and a formatter made for the call then
 * writes it by a locale style or a template. Overloads taking a loosely typed value parse it
 * through NUVJSONFields and return nothing when no date results, then share the formatting helpers
 * with the numeric ones. Only the epoch functions set a time zone, UTC; the other texts use the
 * formatter's own.
 */
#include "Zova/foundation/NUVDateAdditions.hpp"

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>

#include <memory>

#include "Platform/foundation/DateFormatter.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova {

namespace {

double nowSeconds() {
    return platform::Clock::shared().now().timeIntervalSince1970;
}

// The offset in force now, daylight saving included, even when a caller applies it to a date in
// another season.
int defaultSecondsFromGMT() {
    return platform::TimeZone::defaultTimeZone().secondsFromGMT(platform::Clock::shared().now());
}

// The locale's own pattern for a date style, without a time part.
std::string stylePattern(NUVDateAdditions::DateStyle style, const platform::Locale& locale) {
    icu::DateFormat::EStyle icuStyle = icu::DateFormat::kNone;
    switch (style) {
        case NUVDateAdditions::DateStyle::Short: icuStyle = icu::DateFormat::kShort; break;
        case NUVDateAdditions::DateStyle::Medium: icuStyle = icu::DateFormat::kMedium; break;
        case NUVDateAdditions::DateStyle::Long: icuStyle = icu::DateFormat::kLong; break;
        case NUVDateAdditions::DateStyle::Full: icuStyle = icu::DateFormat::kFull; break;
        // An empty pattern stands for "no date"; styleString returns before asking for it.
        case NUVDateAdditions::DateStyle::None: return "";
    }
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateInstance(icuStyle, icu::Locale(locale.identifier().c_str())));
    // Only SimpleDateFormat can give out its pattern. The cast yields null for another class and
    // for a failed creation, so both end in an empty text.
    const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(format.get());
    if (!simple) return "";
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    std::string text;
    // UTF-8 is needed because a locale's pattern can hold letters outside ASCII, as the Japanese
    // long date does.
    pattern.toUTF8String(text);
    return text;
}

std::string styleString(NUVDateAdditions::DateStyle style, platform::Date date) {
    if (style == NUVDateAdditions::DateStyle::None) return "";
    platform::DateFormatter formatter;
    // The pattern comes from the formatter's own locale, so the order of the parts and the month
    // names belong to the same language.
    formatter.setDateFormat(stylePattern(style, formatter.locale()));
    return formatter.string(date);
}

std::string epochString(platform::Date date, std::string_view dateTemplate) {
    platform::DateFormatter formatter;
    // Fixes the calendar day for every device: timestamp 0 is 1 January 1970 here, but would be 31
    // December 1969 in a zone west of Greenwich.
    formatter.setTimeZone(platform::TimeZone::named("UTC"));
    formatter.setLocalizedDateFormatFromTemplate(dateTemplate);
    return formatter.string(date);
}

}  // namespace

std::int64_t NUVDateAdditions::currentTimeInMilliseconds() {
    // Scaling before the cast keeps the milliseconds: 12.5 s gives 12500, where casting first
    // would give 12000.
    return static_cast<std::int64_t>(nowSeconds() * 1000.0);
}

std::int64_t NUVDateAdditions::currentTimeInSeconds() {
    return static_cast<std::int64_t>(nowSeconds());
}

std::int64_t NUVDateAdditions::currentGMTInMilliseconds() {
    // Moves the clock back by the zone's offset: at two hours east of GMT the result is 7200000
    // below currentTimeInMilliseconds.
    return static_cast<std::int64_t>((nowSeconds() - defaultSecondsFromGMT()) * 1000.0);
}

platform::Date NUVDateAdditions::dateFromTimeStamp(double timeStamp) {
    return platform::Date{timeStamp / 1000.0};
}

std::optional<platform::Date> NUVDateAdditions::dateFromTimeStamp(const platform::Value& timeStamp) {
    return NUVJSONFields::serverTimeOf(timeStamp);
}

platform::Date NUVDateAdditions::absoluteDateFromTimestamp(std::int64_t timeStamp) {
    // At one hour east the offset is 3600 s, so 7200000 becomes 3600000, a Date of 3600 s. West of
    // GMT the offset is negative and the date moves later.
    std::int64_t shifted = timeStamp - static_cast<std::int64_t>(defaultSecondsFromGMT()) * 1000;
    return platform::Date{static_cast<double>(shifted) / 1000.0};
}

std::string NUVDateAdditions::dateStringForCurrentLocaleWithStyle(DateStyle style, double timeStamp) {
    return styleString(style, dateFromTimeStamp(timeStamp));
}

std::optional<std::string> NUVDateAdditions::dateStringForCurrentLocaleWithStyle(DateStyle style,
                                                                                 const platform::Value& timeStamp) {
    auto date = dateFromTimeStamp(timeStamp);
    // Nothing, not an empty text, marks a value that gave no date; an empty text is the result for
    // DateStyle::None.
    if (!date) return std::nullopt;
    return styleString(style, *date);
}

std::string NUVDateAdditions::epochDateStringFromTimestamp(double timeStamp, std::string_view dateTemplate) {
    return epochString(dateFromTimeStamp(timeStamp), dateTemplate);
}

std::optional<std::string> NUVDateAdditions::epochDateStringFromTimestamp(const platform::Value& timeStamp,
                                                                          std::string_view dateTemplate) {
    auto date = dateFromTimeStamp(timeStamp);
    if (!date) return std::nullopt;
    return epochString(*date, dateTemplate);
}

std::string NUVDateAdditions::toStringWithTemplate(platform::Date date, std::string_view dateTemplate) {
    platform::DateFormatter formatter;
    formatter.setLocalizedDateFormatFromTemplate(dateTemplate);
    return formatter.string(date);
}

}  // namespace zova

namespace zova {

bool NUVDateAdditions::isWithinNextDays(platform::Date date, std::int64_t days) {
    // Read once, so both bounds are measured from the same instant.
    const double now = nowSeconds();
    // Both ends are included, and a day is 86400 seconds from now, not a calendar day: at noon, 1
    // reaches to noon tomorrow, and a time earlier today is outside. A negative count matches no
    // date.
    return date.timeIntervalSince1970 >= now && date.timeIntervalSince1970 <= now + double(days) * 86400.0;
}

}  // namespace zova
