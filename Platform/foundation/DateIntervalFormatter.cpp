/*
 * Formats two dates as one interval with ICU, building a new format from the template, locale and
 * zone on each call. Both dates are converted from seconds to ICU's milliseconds, and a failure at
 * creation or while formatting gives an empty string.
 */
#include "Platform/foundation/DateIntervalFormatter.hpp"

#include <unicode/dtitvfmt.h>

#include <memory>

#include "Platform/foundation/internal/ICUText.hpp"
#include "Platform/foundation/internal/ICUTimeZone.hpp"

namespace platform {

TimeZone DateIntervalFormatter::timeZone() const { return timeZone_ ? *timeZone_ : TimeZone::defaultTimeZone(); }

Locale DateIntervalFormatter::locale() const { return locale_ ? *locale_ : Locale::current(); }

std::string DateIntervalFormatter::string(Date from, Date to) const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateIntervalFormat> format(icu::DateIntervalFormat::createInstance(
        internal::unicode(dateTemplate_), icu::Locale(locale().identifier().c_str()), status));
    if (U_FAILURE(status) || !format) return {};
    // The zone must be set before formatting, since it decides which calendar day the two dates
    // fall on.
    format->adoptTimeZone(internal::icuTimeZone(timeZone()).release());
    icu::DateInterval interval(from.timeIntervalSince1970 * 1000.0, to.timeIntervalSince1970 * 1000.0);
    icu::UnicodeString text;
    icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
    format->format(&interval, text, position, status);
    return U_SUCCESS(status) ? internal::utf8(text) : std::string();
}

}  // namespace platform
