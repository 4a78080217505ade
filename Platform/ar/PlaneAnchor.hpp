#pragma once
// A detected flat surface. Its transform's Y axis is the surface normal (down for a ceiling);
// centre and extent are in the anchor's own space, the extent across X and Z (Y is 0). A plain
// value, any thread.

#include "Platform/ar/Float3.hpp"
#include "Platform/ar/Float4x4.hpp"
#include "Platform/ar/PlaneGeometry.hpp"
#include "Platform/foundation/UUID.hpp"

namespace platform::ar {

struct PlaneAnchor {
    enum class Alignment { Horizontal, Vertical };

    platform::UUID identifier;
    Alignment alignment = Alignment::Horizontal;
    Float3 center;
    Float3 extent;
    Float4x4 transform;

    // Its outline now, from its centre and extent.
    PlaneGeometry geometry() const { return PlaneGeometry::rectangle(center, extent); }

    bool operator==(const PlaneAnchor&) const = default;
};

}  // namespace platform::ar
