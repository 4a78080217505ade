#include "Platform/foundation/ByteCountFormatter.hpp"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>

#include <array>
#include <limits>

#include "Platform/foundation/internal/ICUText.hpp"

namespace platform {

namespace {

constexpr std::array<const char*, 5> LargeUnits = {"MB", "GB", "TB", "PB", "EB"};

}  // namespace

std::string ByteCountFormatter::decimalSeparator(const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(icu::Locale(locale.identifier().c_str()), status);
    if (U_FAILURE(status)) return ".";
    auto separator = internal::utf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
    return separator.empty() ? "." : separator;
}

std::string ByteCountFormatter::stringFromByteCount(std::int64_t byteCount, const Locale& locale) {
    // The magnitude as unsigned, so the most negative count has one too.
    std::uint64_t bytes = byteCount < 0 ? 0 - static_cast<std::uint64_t>(byteCount) : static_cast<std::uint64_t>(byteCount);
    std::string sign = byteCount < 0 ? "-" : "";
    if (bytes == 0) return "0 KB";
    if (bytes == 1) return sign + "1 byte";
    if (bytes < 1000) return sign + std::to_string(bytes) + " bytes";

    // Whole kilobytes, rounded half up, unless that reaches a megabyte.
    std::uint64_t kilobytes = (bytes + 500) / 1000;
    if (kilobytes < 1000) return sign + std::to_string(kilobytes) + " KB";

    // Tenths of the unit in integers, so nothing is lost to floating point on large counts.
    std::uint64_t divisor = 1'000'000;
    for (std::size_t unit = 0; unit < LargeUnits.size(); ++unit) {
        std::uint64_t tenths = bytes / (divisor / 10);
        std::uint64_t rest = bytes % (divisor / 10);
        if (rest * 2 >= divisor / 10) ++tenths;
        bool last = unit + 1 == LargeUnits.size() || divisor > std::numeric_limits<std::uint64_t>::max() / 1000;
        if (tenths < 10'000 || last) {
            return sign + std::to_string(tenths / 10) + decimalSeparator(locale) + std::to_string(tenths % 10) + " " +
                   LargeUnits[unit];
        }
        divisor *= 1000;
    }
    return {};
}

}  // namespace platform
