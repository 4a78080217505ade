/*
 * Lays items out sideways and moves the end of a scroll to a column's edge. The fast deceleration
 * belongs to the grid, so a request made before there is one is kept and tried again in
 * prepareLayout.
 */
#include "Zova/learn/ui/NUVLearnAssetRowCollectionViewFlowLayout.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/lists/grid/GridView.hpp"

namespace zova {

NUVLearnAssetRowCollectionViewFlowLayout::NUVLearnAssetRowCollectionViewFlowLayout() {
    setScrollDirection(ScrollDirection::Horizontal);
}

void NUVLearnAssetRowCollectionViewFlowLayout::decelerateFast() {
    fastDecelerationPending_ = true;
    if (auto* grid = collectionView()) {
        grid->setDecelerationRate(platform::ScrollView::DecelerationRateFast);
        fastDecelerationPending_ = false;
    }
}

void NUVLearnAssetRowCollectionViewFlowLayout::prepareLayout() {
    FlowLayout::prepareLayout();
    if (fastDecelerationPending_) decelerateFast();
}

// Takes the column width from the grid's delegate if it gives one, else from itemSize.
platform::Point NUVLearnAssetRowCollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(
    platform::Point proposed, platform::Point velocity) {
    auto* grid = collectionView();
    if (!grid || grid->numberOfSections() == 0 || grid->numberOfItems(0) == 0) return proposed;
    double width = itemSize().width;
    auto delegate = grid->delegate();
    if (auto* sizing = dynamic_cast<platform::FlowLayoutDelegate*>(delegate.get()))
        if (auto size = sizing->sizeForItem(*grid, *this, platform::IndexPath{0, 0})) width = size->width;
    const double spacing = minimumInteritemSpacing();
    const double last = collectionViewContentSize().width - grid->bounds().width();
    double x = proposed.x;
    // Offsets at or before the start are not snapped, and a pitch of zero is never divided by.
    if (x > 0 && x < last && width + spacing > 0) {
        auto index = static_cast<long>(x / (width + spacing));
        if (velocity.x == 0) {
            // Single precision, as the rows have always measured the remainder.
            float remainder = std::fmod(static_cast<float>(x), static_cast<float>(width));
            if (width > 0 && remainder >= width / 2) ++index;
        } else if (velocity.x > 0) {
            ++index;
        }
        // With width 275, spacing 0 and last 740, a resting x of 400 leaves 125, under half, and
        // goes to 275; moving forward it goes to 550. From 600 forward, 825 is cut to 740.
        double target = static_cast<double>(index) * width + static_cast<double>(index) * spacing;
        x = target >= last ? last : target;
    }
    x = std::min(static_cast<float>(x), static_cast<float>(last));
    return {x, proposed.y};
}

}  // namespace zova
