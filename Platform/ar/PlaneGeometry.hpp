#pragma once
// The outline of a detected plane: the four corners of its extent around its centre, in the
// anchor's own space (Y is 0), going round from (−X, −Z) through (+X, −Z), (+X, +Z) and (−X, +Z).
// A plain value, any thread.

#include <array>

#include "Platform/ar/Float3.hpp"

namespace platform::ar {

struct PlaneGeometry {
    std::array<Float3, 4> boundaryVertices;

    // The rectangle of `extent` (X and Z) about `center`.
    static constexpr PlaneGeometry rectangle(Float3 center, Float3 extent) {
        const float x = extent.x / 2, z = extent.z / 2;
        return {{Float3{center.x - x, 0, center.z - z}, Float3{center.x + x, 0, center.z - z},
                 Float3{center.x + x, 0, center.z + z}, Float3{center.x - x, 0, center.z + z}}};
    }

    constexpr bool operator==(const PlaneGeometry&) const = default;
};

}  // namespace platform::ar
