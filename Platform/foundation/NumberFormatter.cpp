/*
 * Writes doubles as text through ICU, following a style, a locale and digit counts. The setters
 * keep the minimum fraction digits at or below the maximum, as ICU's precision setting requires.
 * stringFromNumber() joins the settings into a key and reuses the formatter made for that key on
 * the calling thread.
 */
#include "Platform/foundation/NumberFormatter.hpp"

#include <unicode/numberformatter.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Platform/foundation/internal/ICUCache.hpp"
#include "Platform/foundation/internal/ICUText.hpp"

namespace platform {

namespace {

constexpr int MostDigits = 99;

int clampDigits(int digits) { return std::clamp(digits, 0, MostDigits); }

}  // namespace

void NumberFormatter::setMinimumIntegerDigits(int digits) { minimumIntegerDigits_ = clampDigits(digits); }

void NumberFormatter::setMinimumFractionDigits(int digits) {
    minimumFractionDigits_ = clampDigits(digits);
    maximumFractionDigits_ = std::max(maximumFractionDigits_, minimumFractionDigits_);
}

// The setter called last wins: after a minimum of 2, a maximum of 1 pulls the minimum down to 1 as
// well.
void NumberFormatter::setMaximumFractionDigits(int digits) {
    maximumFractionDigits_ = clampDigits(digits);
    minimumFractionDigits_ = std::min(minimumFractionDigits_, maximumFractionDigits_);
}

std::optional<std::string> NumberFormatter::stringFromNumber(double value) const {
    if (std::isnan(value)) return std::nullopt;
    using icu::number::LocalizedNumberFormatter;
    // Each setting used to build the formatter must be part of the key, or differing settings
    // would share one formatter. Decimal style in "en_US" with digits 1, 0 and 2 gives
    // "en_US|1|1|0|2". The suffix is added after formatting, so it stays out.
    std::string key = locale_.identifier() + '|' + std::to_string(int(style_)) + '|' + std::to_string(minimumIntegerDigits_) + '|' +
                      std::to_string(minimumFractionDigits_) + '|' + std::to_string(maximumFractionDigits_);
    thread_local internal::ICUCache<std::shared_ptr<LocalizedNumberFormatter>> made;
    const auto& formatter = made.get(key, [&] {
        auto settings = icu::number::NumberFormatter::withLocale(icu::Locale(locale_.identifier().c_str()))
                            .grouping(style_ == Style::Decimal ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
                            .integerWidth(icu::number::IntegerWidth::zeroFillTo(minimumIntegerDigits_))
                            .precision(icu::number::Precision::minMaxFraction(minimumFractionDigits_, maximumFractionDigits_))
                            .roundingMode(UNUM_ROUND_HALFEVEN);
        return std::make_shared<LocalizedNumberFormatter>(std::move(settings));
    });
    UErrorCode status = U_ZERO_ERROR;
    auto formatted = formatter->formatDouble(value, status);
    if (U_FAILURE(status)) return std::nullopt;
    auto text = internal::utf8(formatted.toString(status));
    if (U_FAILURE(status) || text.empty()) return std::nullopt;
    // The sign bit is tested, not the drawn text: 0.0 gets the suffix, while -0.0 does not.
    if (!std::signbit(value)) text += positiveSuffix_;
    return text;
}

}  // namespace platform
