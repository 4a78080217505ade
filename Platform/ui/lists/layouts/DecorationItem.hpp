#pragma once
// A decoration of a compositional section: a view of a kind registered with the layout, behind
// the section (its frame from its first header to its last footer, inset by the item's insets),
// below the section's cells. A plain value.

#include <string>

#include "Platform/ui/geometry/EdgeInsets.hpp"

namespace platform {

struct DecorationItem {
    std::string elementKind;
    EdgeInsets contentInsets;
    int zIndex = -1;

    static DecorationItem background(std::string kind) { return {std::move(kind), {}, -1}; }
};

}  // namespace platform
