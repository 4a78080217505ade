/*
 * Fits a grid cell by measuring its content view alone, then counting in the width the cell keeps
 * beside it.
 */
#include "Zova/kit/CellFitting.hpp"

#include <algorithm>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace zova {

platform::Size cellFittingSizeByContent(platform::GridCell& cell, platform::Size target, float horizontalPriority,
                                        float verticalPriority) {
    auto content = cell.contentView();
    // A cell 320 wide with content 280 wide has sides of 40: a target of 300 measures the content
    // at 260.
    const double sides = std::max(0.0, cell.bounds().width() - content->frame().width());
    platform::Size size =
        content->systemLayoutSizeFitting({std::max(0.0, target.width - sides), target.height}, horizontalPriority, verticalPriority);
    size.width += sides;
    return size;
}

}  // namespace zova
