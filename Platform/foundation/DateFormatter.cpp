/*
 * Formats dates as text and parses them back with ICU, and turns field templates into a locale's
 * patterns. Formatting and parsing both resolve the zone and locale first, then ask makeFormat for
 * the calling thread's formatter for that pattern, zone and locale. The three settings make up the
 * cache key, so a changed setting picks another formatter on the next use. A template is resolved
 * to a pattern when it is set, so a locale set afterwards leaves that pattern as it is.
 */
#include "Platform/foundation/DateFormatter.hpp"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <memory>

#include "Platform/foundation/internal/ICUCache.hpp"
#include "Platform/foundation/internal/ICUTimeZone.hpp"
#include "Platform/foundation/internal/ICUText.hpp"

namespace platform {
namespace {

using internal::unicode;
using internal::utf8;

}  // namespace

std::string DateFormatter::dateFormatFromTemplate(std::string_view dateTemplate, const Locale& locale) {
    thread_local internal::ICUCache<std::string> patterns;
    // The pattern depends on both parts of the key, for example "MMMd|en_US". When ICU fails, the
    // template itself comes back as the pattern.
    return patterns.get(std::string(dateTemplate) + "|" + locale.identifier(), [&] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(icu::Locale(locale.identifier().c_str()), status));
        if (U_FAILURE(status)) return std::string(dateTemplate);
        icu::UnicodeString pattern = generator->getBestPattern(unicode(dateTemplate), status);
        return U_SUCCESS(status) ? utf8(pattern) : std::string(dateTemplate);
    });
}

void DateFormatter::setLocalizedDateFormatFromTemplate(std::string_view dateTemplate) {
    dateFormat_ = dateFormatFromTemplate(dateTemplate, locale());
}

TimeZone DateFormatter::timeZone() const { return timeZone_ ? *timeZone_ : TimeZone::defaultTimeZone(); }

Locale DateFormatter::locale() const { return locale_ ? *locale_ : Locale::current(); }

namespace {

// The thread's own formatter for the pattern, zone and locale: formatting and parsing leave it as
// it was, so it is used as it is, not copied.
const icu::SimpleDateFormat* makeFormat(const std::string& pattern, const TimeZone& zone, const Locale& locale) {
    thread_local internal::ICUCache<std::unique_ptr<icu::SimpleDateFormat>> made;
    const auto& prototype = made.get(pattern + "|" + zone.identifier() + "|" + locale.identifier(),
                                     [&]() -> std::unique_ptr<icu::SimpleDateFormat> {
                                         UErrorCode status = U_ZERO_ERROR;
                                         auto format = std::make_unique<icu::SimpleDateFormat>(
                                             unicode(pattern), icu::Locale(locale.identifier().c_str()), status);
                                         if (U_FAILURE(status)) return nullptr;
                                         // The format takes ownership of the zone, hence
                                         // release().
                                         format->adoptTimeZone(internal::icuTimeZone(zone).release());
                                         // Strict parsing refuses fields out of range: with
                                         // "yyyy-MM-dd", "2024-02-30" fails instead of rolling
                                         // over to March 1.
                                         format->setLenient(false);
                                         return format;
                                     });
    return prototype.get();
}

}  // namespace

std::string DateFormatter::string(Date date) const {
    auto format = makeFormat(dateFormat_, timeZone(), locale());
    if (!format) return {};
    icu::UnicodeString text;
    // ICU counts milliseconds since 1970, so 1.5 seconds is passed as 1500.0.
    format->format(date.timeIntervalSince1970 * 1000.0, text);
    return utf8(text);
}

std::optional<Date> DateFormatter::date(std::string_view text) const {
    auto format = makeFormat(dateFormat_, timeZone(), locale());
    if (!format) return std::nullopt;
    icu::UnicodeString input = unicode(text);
    icu::ParsePosition position(0);
    UDate ms = format->parse(input, position);
    // The error index stays -1 unless parsing fails. The position must also reach the end:
    // "2024-01-05x" under "yyyy-MM-dd" stops at 10 of 11 and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return Date{ms / 1000.0};
}

}  // namespace platform
