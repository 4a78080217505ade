#include "Zova/foundation/NUVDateAdditions.hpp"

#include "Platform/foundation/DateFormatter.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"

namespace zova {

namespace {

double nowSeconds() {
    return platform::Clock::shared().now().timeIntervalSince1970;
}

int defaultSecondsFromGMT() {
    return platform::TimeZone::defaultTimeZone().secondsFromGMT(platform::Clock::shared().now());
}

// The field templates whose localized patterns match the date styles (no time part).
std::string_view styleTemplate(NUVDateAdditions::DateStyle style) {
    switch (style) {
        case NUVDateAdditions::DateStyle::Short: return "yMd";
        case NUVDateAdditions::DateStyle::Medium: return "yMMMd";
        case NUVDateAdditions::DateStyle::Long: return "yMMMMd";
        case NUVDateAdditions::DateStyle::Full: return "yMMMMEEEEd";
        case NUVDateAdditions::DateStyle::None: break;
    }
    return "";
}

}  // namespace

std::int64_t NUVDateAdditions::currentTimeInMilliseconds() {
    return static_cast<std::int64_t>(nowSeconds() * 1000.0);
}

std::int64_t NUVDateAdditions::currentTimeInSeconds() {
    return static_cast<std::int64_t>(nowSeconds());
}

std::int64_t NUVDateAdditions::currentGMTInMilliseconds() {
    return static_cast<std::int64_t>((nowSeconds() - defaultSecondsFromGMT()) * 1000.0);
}

platform::Date NUVDateAdditions::dateFromTimeStamp(double timeStamp) {
    return platform::Date{timeStamp / 1000.0};
}

platform::Date NUVDateAdditions::absoluteDateFromTimestamp(std::int64_t timeStamp) {
    std::int64_t shifted = timeStamp - static_cast<std::int64_t>(defaultSecondsFromGMT()) * 1000;
    return platform::Date{static_cast<double>(shifted) / 1000.0};
}

std::string NUVDateAdditions::dateStringForCurrentLocaleWithStyle(DateStyle style, double timeStamp) {
    if (style == DateStyle::None) return "";
    platform::DateFormatter formatter;
    formatter.setLocalizedDateFormatFromTemplate(styleTemplate(style));
    return formatter.string(dateFromTimeStamp(timeStamp));
}

std::string NUVDateAdditions::epochDateStringFromTimestamp(double timeStamp, std::string_view dateTemplate) {
    platform::DateFormatter formatter;
    formatter.setTimeZone(platform::TimeZone::named("UTC"));
    formatter.setLocalizedDateFormatFromTemplate(dateTemplate);
    return formatter.string(dateFromTimeStamp(timeStamp));
}

std::string NUVDateAdditions::toStringWithTemplate(platform::Date date, std::string_view dateTemplate) {
    platform::DateFormatter formatter;
    formatter.setLocalizedDateFormatFromTemplate(dateTemplate);
    return formatter.string(date);
}

}  // namespace zova
