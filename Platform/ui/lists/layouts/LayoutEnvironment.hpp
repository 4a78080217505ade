#pragma once
// What a compositional layout's section provider is told: the size of the container the sections
// fill (the grid's bounds less its content insets) and the grid's traits. A plain value.

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/geometry/Size.hpp"

namespace platform {

struct LayoutEnvironment {
    Size containerSize;
    TraitCollection traits;
};

}  // namespace platform
