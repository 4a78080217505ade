#include "Platform/foundation/DateIntervalFormatter.hpp"

#include <unicode/dtitvfmt.h>

#include <memory>
#include <string_view>

#include "Platform/foundation/internal/ICUText.hpp"
#include "Platform/foundation/internal/ICUTimeZone.hpp"

namespace platform {

std::string DateIntervalFormatter::string(Date from, Date to) const {
    Locale locale = locale_ ? *locale_ : Locale::current();
    TimeZone zone = timeZone_ ? *timeZone_ : TimeZone::defaultTimeZone();
    // The template's letters only: ICU takes a skeleton without spaces or punctuation.
    std::string skeleton;
    for (char c : template_)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) skeleton += c;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateIntervalFormat> format(icu::DateIntervalFormat::createInstance(
        internal::unicode(skeleton), icu::Locale(locale.identifier().c_str()), status));
    if (U_FAILURE(status) || !format) return {};
    format->adoptTimeZone(internal::icuTimeZone(zone).release());
    icu::DateInterval interval(from.timeIntervalSince1970 * 1000.0, to.timeIntervalSince1970 * 1000.0);
    icu::UnicodeString text;
    icu::FieldPosition position;
    format->format(&interval, text, position, status);
    if (U_FAILURE(status)) return {};
    return internal::utf8(text);
}

}  // namespace platform
