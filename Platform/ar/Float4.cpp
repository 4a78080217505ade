/*
 * Length and normalization over all four components, w included; zero stays zero.
 */
#include "Platform/ar/Float4.hpp"

#include <cmath>

namespace platform::ar {

float length(Float4 v) { return std::sqrt(dot(v, v)); }

Float4 normalize(Float4 v) {
    float l = length(v);
    return l > 0.0f ? v / l : Float4{};
}

}  // namespace platform::ar
