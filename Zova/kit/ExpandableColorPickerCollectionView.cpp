/*
 * Sets the starting state of a colour picker grid; the fields are public and changing them
 * triggers nothing here.
 */
#include "Zova/kit/ExpandableColorPickerCollectionView.hpp"

namespace zova {

// The chosen colour starts as white, which is also the first of the default colours.
ExpandableColorPickerCollectionView::ExpandableColorPickerCollectionView(platform::Rect frame,
                                                                         std::shared_ptr<platform::GridLayout> layout)
    : GridView(frame, std::move(layout)), colors(defaultColors()), activeColor(platform::Color::white()) {}

std::vector<platform::Color> ExpandableColorPickerCollectionView::defaultColors() {
    using platform::Color;
    // Returned as a new list each time, so changing one grid's colours leaves other grids alone.
    return {Color::white(), Color::red(), Color::orange(), Color::yellow(),
            Color::green(), Color::blue(), Color::purple(), Color::black()};
}

}  // namespace zova
