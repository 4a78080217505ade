#pragma once
// The read the streak records share.

#include <cstdint>
#include <optional>

#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova::streakfields {

// "modifiedDate" when it is a number of at least 1 (cut toward zero); otherwise the stored time
// stays.
[[nodiscard]] inline std::optional<std::int64_t> modifiedDate(const NUVJSONFields& fields) {
    auto modified = fields.number("modifiedDate");
    return modified && *modified >= 1 ? modified : std::nullopt;
}

}  // namespace zova::streakfields
