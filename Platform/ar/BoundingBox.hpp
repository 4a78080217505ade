#pragma once
// An axis-aligned box from min to max, in the space of whoever holds it. A plain value, any
// thread.

#include "Platform/ar/Float3.hpp"

namespace platform::ar {

struct BoundingBox {
    Float3 min;
    Float3 max;

    constexpr Float3 center() const { return (min + max) * 0.5f; }
    constexpr Float3 extents() const { return max - min; }

    constexpr bool operator==(const BoundingBox&) const = default;
};

}  // namespace platform::ar
