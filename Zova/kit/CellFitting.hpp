#pragma once

#include "Platform/ui/geometry/Size.hpp"

namespace platform {
class GridCell;
}

namespace zova {

// A list cell built in code measured by its content view, at the width its accessories leave it
// (the cell's own constraints give no size of their own).
platform::Size cellFittingSizeByContent(platform::GridCell& cell, platform::Size target, float horizontalPriority,
                                        float verticalPriority);

}  // namespace zova
