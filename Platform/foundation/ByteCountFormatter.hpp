#pragma once
// Sizes of files for people: powers of 1000, whole bytes below a kilobyte ("1 byte", "512 bytes"),
// whole kilobytes ("0 KB" for nothing, "12 KB"), one decimal from megabytes up ("12.4 MB"), with the
// locale's decimal separator. An amount that rounds up to the next unit is shown in it ("1.0 MB",
// never "1000 KB"); a negative amount gets a minus sign.

#include <cstdint>
#include <string>

#include "Platform/foundation/Locale.hpp"

namespace platform {

class ByteCountFormatter {
public:
    static std::string stringFromByteCount(std::int64_t byteCount, const Locale& locale = Locale::current());
    // The separator the texts above use for the locale ("." when its data has none).
    static std::string decimalSeparator(const Locale& locale);
};

}  // namespace platform
