/*
 * Builds the spoken title of a month or a quarter. The quarter form calls itself in monthly form
 * for its first and last day, so the recursion ends after one level.
 */
#include "Zova/localization/NUVDateAdditionsLocalization.hpp"

#include "Platform/foundation/Calendar.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

std::string fullMonthName(platform::Date date) {
    platform::Calendar calendar = platform::Calendar::current();
    auto names = calendar.monthSymbols();
    int month = calendar.component(platform::Calendar::Unit::Month, date);
    // Months count from 1 and the array from 0; a number outside the array gives an empty name
    // instead of a read past its end.
    if (month < 1 || month > static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(month - 1)];
}

}  // namespace

std::string NUVDateAdditionsLocalization::quarterSpokenTitle(platform::Date date, bool monthly) {
    if (monthly) return fullMonthName(date);
    std::string title = NUVLocalization::sharedLocalizer().localizedStringForKey(QuarterSpokenTitleKey);
    return platform::TextTemplate::fill(title, {quarterSpokenTitle(NUVDateAdditions::firstDayOfQuarter(date), true),
                                                quarterSpokenTitle(NUVDateAdditions::lastDayOfQuarter(date), true)});
}

}  // namespace zova
