/*
 * Fills mesh and extent from the anchor; classification starts empty.
 */
#include "Zova/achievements/ui/ar/focus/Plane.hpp"

namespace zova {

Plane::Plane(const platform::ar::PlaneAnchor& anchor) : mesh(anchor.geometry()), extent(anchor.extent) {}

}  // namespace zova
