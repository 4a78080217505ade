#pragma once
// A header or footer of a compositional section: a supplementary view of a kind, aligned to the
// top, the bottom or the bottom-trailing corner of the section's content; its insets move its
// edges (negative ones reach past the section's content insets). Above or below the section's
// groups, it takes room of its own. A plain value.

#include <string>

#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/lists/layouts/LayoutDimension.hpp"

namespace platform {

struct BoundarySupplementaryItem {
    enum class Alignment { Top, TopLeading, TopTrailing, Bottom, BottomLeading, BottomTrailing };
    LayoutSize size;
    std::string elementKind;
    Alignment alignment = Alignment::Top;
    EdgeInsets contentInsets;
    int zIndex = 1;

    bool isTop() const {
        return alignment == Alignment::Top || alignment == Alignment::TopLeading || alignment == Alignment::TopTrailing;
    }
};

}  // namespace platform
