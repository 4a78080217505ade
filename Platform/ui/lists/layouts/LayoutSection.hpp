#pragma once
// A section of a compositional layout: its group (repeated until the items are placed), the room
// between groups, content insets, boundary headers and footers, decorations, and whether it
// scrolls sideways in a scroll view of its own (continuous). A list section takes its rows from a
// list configuration instead. A plain value.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/lists/layouts/BoundarySupplementaryItem.hpp"
#include "Platform/ui/lists/layouts/DecorationItem.hpp"
#include "Platform/ui/lists/layouts/LayoutEnvironment.hpp"
#include "Platform/ui/lists/layouts/LayoutGroup.hpp"
#include "Platform/ui/lists/layouts/ListConfiguration.hpp"

namespace platform {

struct LayoutSection {
    // Continuous scrolls freely; ContinuousGroupLeadingBoundary scrolls the same way but comes to
    // rest with a group's leading edge at the section's leading inset.
    enum class OrthogonalScrolling { None, Continuous, ContinuousGroupLeadingBoundary };
    LayoutGroup group;
    double interGroupSpacing = 0;
    EdgeInsets contentInsets;
    OrthogonalScrolling orthogonalScrolling = OrthogonalScrolling::None;
    std::vector<BoundarySupplementaryItem> boundarySupplementaryItems;
    std::vector<DecorationItem> decorationItems;
    std::optional<ListConfiguration> list;

    explicit LayoutSection(LayoutGroup g = {}) : group(std::move(g)) {}
    // Rows from the configuration, for the environment's width.
    static LayoutSection makeList(ListConfiguration configuration, const LayoutEnvironment& environment);
};

}  // namespace platform
