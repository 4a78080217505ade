#pragma once
// Formatting the interval between two dates with a template of fields ("MMM d yy"): the locale's
// interval pattern, which writes the fields two dates share once ("Mar 3 – 5, 26"), in a time
// zone and locale.

#include <optional>
#include <string>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class DateIntervalFormatter {
public:
    explicit DateIntervalFormatter(std::string dateTemplate = {}) : dateTemplate_(std::move(dateTemplate)) {}
    const std::string& dateTemplate() const { return dateTemplate_; }
    void setDateTemplate(std::string dateTemplate) { dateTemplate_ = std::move(dateTemplate); }
    // Unset: the default zone and current locale at the time of each use.
    TimeZone timeZone() const;
    void setTimeZone(std::optional<TimeZone> zone) { timeZone_ = std::move(zone); }
    Locale locale() const;
    void setLocale(std::optional<Locale> locale) { locale_ = std::move(locale); }

    // Empty when the template cannot be used.
    std::string string(Date from, Date to) const;

private:
    std::string dateTemplate_;
    std::optional<TimeZone> timeZone_;
    std::optional<Locale> locale_;
};

}  // namespace platform
