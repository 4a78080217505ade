#pragma once
// Formatting a date interval from a template of fields ("MMM d" -> "Jul 12 – 18" in en_US), in
// the current locale and default zone at the time of each use unless given.

#include <optional>
#include <string>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class DateIntervalFormatter {
public:
    explicit DateIntervalFormatter(std::string dateTemplate) : template_(std::move(dateTemplate)) {}
    void setTimeZone(std::optional<TimeZone> zone) { timeZone_ = std::move(zone); }
    void setLocale(std::optional<Locale> locale) { locale_ = std::move(locale); }
    // Empty text when the locale's data cannot format the template.
    std::string string(Date from, Date to) const;

private:
    std::string template_;
    std::optional<TimeZone> timeZone_;
    std::optional<Locale> locale_;
};

}  // namespace platform
