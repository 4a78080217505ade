#pragma once
// A grid that carries a colour picker's state: whether it is expanded, the colours offered, the
// chosen one and the size of its swatches. Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"

namespace zova {

class ExpandableColorPickerCollectionView : public platform::GridView {
public:
    static constexpr double DefaultCellsDiameter = 45;

    ExpandableColorPickerCollectionView(platform::Rect frame, std::shared_ptr<platform::GridLayout> layout);
    std::string_view className() const override { return "ExpandableColorPickerCollectionView"; }

    bool isExpanded = false;
    std::vector<platform::Color> colors;
    platform::Color activeColor;
    double cellsDiameter = DefaultCellsDiameter;

    // White, red, orange, yellow, green, blue, purple, black.
    static std::vector<platform::Color> defaultColors();
};

}  // namespace zova
