/*
 * Lengths, unit vectors and component-wise extremes for three-float vectors.
 */
#include "Platform/ar/Float3.hpp"

#include <algorithm>
#include <cmath>

namespace platform::ar {

float length(Float3 v) { return std::sqrt(dot(v, v)); }

Float3 normalize(Float3 v) {
    float l = length(v);
    // A NaN length fails this test as well, so such a vector also becomes zero.
    return l > 0.0f ? v / l : Float3{};
}

Float3 min(Float3 a, Float3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Float3 max(Float3 a, Float3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

}  // namespace platform::ar
