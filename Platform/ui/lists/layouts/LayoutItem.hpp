#pragma once
// An item of a compositional layout: its size and the insets that shrink its frame inside the
// room its group gives it. A plain value.

#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/lists/layouts/LayoutDimension.hpp"

namespace platform {

struct LayoutItem {
    LayoutSize size;
    EdgeInsets contentInsets;

    static LayoutItem withSize(LayoutSize size) { return {size, {}}; }
};

}  // namespace platform
