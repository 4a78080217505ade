#pragma once

#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova {

struct NUVArrayAdditions {
    // Pretty-printed JSON text, or nothing when the array holds a value JSON cannot carry.
    [[nodiscard]] static std::optional<std::string> jsonString(const platform::Array& array);
    // The elements in order without the nulls that JSON nulls became.
    static platform::Array removingNullObjects(const platform::Array& array);
};

}  // namespace zova
