#pragma once
// Numbers as text for people, in a locale's symbols: the plain style (no grouping) or the decimal
// style (the locale's grouping), at least so many integer digits, between so many fraction digits,
// rounded half to even, and a suffix after a number that is not negative. A plain value; each
// thread keeps its own made ICU formatters.

#include <optional>
#include <string>

#include "Platform/foundation/Locale.hpp"

namespace platform {

class NumberFormatter {
public:
    enum class Style { None, Decimal };

    NumberFormatter() : locale_(Locale::current()) {}

    Style numberStyle() const { return style_; }
    void setNumberStyle(Style style) { style_ = style; }
    const Locale& locale() const { return locale_; }
    void setLocale(Locale locale) { locale_ = std::move(locale); }
    int minimumIntegerDigits() const { return minimumIntegerDigits_; }
    // Clamped to 0...99 (what the locale data can draw); a higher minimum raises the maximum.
    void setMinimumIntegerDigits(int digits);
    int minimumFractionDigits() const { return minimumFractionDigits_; }
    void setMinimumFractionDigits(int digits);
    int maximumFractionDigits() const { return maximumFractionDigits_; }
    void setMaximumFractionDigits(int digits);
    const std::string& positiveSuffix() const { return positiveSuffix_; }
    void setPositiveSuffix(std::string suffix) { positiveSuffix_ = std::move(suffix); }

    // None for a value that is not a number or that the locale data cannot format.
    std::optional<std::string> stringFromNumber(double value) const;

private:
    Style style_ = Style::None;
    Locale locale_;
    int minimumIntegerDigits_ = 1;
    int minimumFractionDigits_ = 0;
    int maximumFractionDigits_ = 0;
    std::string positiveSuffix_;
};

}  // namespace platform
