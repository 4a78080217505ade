#pragma once
// Formatting and parsing dates with a pattern (Unicode date-field symbols: "yyyy-MM-dd",
// "dd-MM-yyyy'T'HH-mm-ss-SSS") in a time zone and locale.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class DateFormatter {
public:
    DateFormatter() = default;

    const std::string& dateFormat() const { return dateFormat_; }
    void setDateFormat(std::string pattern) { dateFormat_ = std::move(pattern); }
    // The locale's pattern for a template of fields ("MMMd" -> "MMM d" in en_US), for the
    // formatter's locale as it is now.
    void setLocalizedDateFormatFromTemplate(std::string_view dateTemplate);
    static std::string dateFormatFromTemplate(std::string_view dateTemplate, const Locale& locale);

    // Unset: the default zone and current locale at the time of each use.
    TimeZone timeZone() const;
    void setTimeZone(std::optional<TimeZone> zone) { timeZone_ = std::move(zone); }
    Locale locale() const;
    void setLocale(std::optional<Locale> locale) { locale_ = std::move(locale); }

    std::string string(Date date) const;
    // Nothing when the text does not match the whole pattern.
    [[nodiscard]] std::optional<Date> date(std::string_view text) const;

private:
    std::string dateFormat_;
    std::optional<TimeZone> timeZone_;
    std::optional<Locale> locale_;
};

}  // namespace platform
