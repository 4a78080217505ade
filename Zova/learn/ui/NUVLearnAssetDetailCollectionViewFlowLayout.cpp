/*
 * Snaps a released drag to whole pages and marks items with their distance from the middle of the
 * visible area. layoutAttributesClass supplies the type that can hold the distance,
 * layoutAttributesForElementsInRect fills it in, and the invalidation on each bounds change has it
 * worked out again as the content scrolls.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewFlowLayout.hpp"

#include <cmath>

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewLayoutAttributes.hpp"

namespace zova {

void NUVLearnAssetDetailCollectionViewFlowLayout::awakeFromNib() {
    if (auto* grid = collectionView()) grid->setDecelerationRate(platform::ScrollView::DecelerationRateFast);
}

platform::Point NUVLearnAssetDetailCollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(
    platform::Point proposed, platform::Point /*velocity*/) {
    double pitch = itemSize().width + minimumInteritemSpacing();
    // Without a positive pitch there is no page to divide by, so the proposed offset stands.
    if (pitch <= 0) return proposed;
    // Single precision, halves away from zero, as the pages have always snapped.
    float pages = std::round(static_cast<float>(proposed.x / pitch));
    // Items 390 wide and 10 apart give a pitch of 400: a proposed x of 590 is 1.475 pages and
    // rests at 400, while 600 is 1.5 pages and rests at 800.
    return {pitch * pages, proposed.y};
}

std::vector<std::shared_ptr<platform::LayoutAttributes>>
NUVLearnAssetDetailCollectionViewFlowLayout::layoutAttributesForElementsInRect(const platform::Rect& rect) {
    auto attributes = platform::FlowLayout::layoutAttributesForElementsInRect(rect);
    auto* grid = collectionView();
    if (!grid) return attributes;
    platform::Rect visible{grid->contentOffset(), grid->bounds().size};
    for (auto& element : attributes) {
        // A copy: the base may keep its answers between passes.
        element = element->copy();
        if (element->frame().intersects(rect)) {
            if (auto* paged = dynamic_cast<NUVLearnAssetDetailCollectionViewLayoutAttributes*>(element.get()))
                paged->setImageOffset(visible.midX() - element->center().x);
        }
        element->setHidden(false);
    }
    return attributes;
}

bool NUVLearnAssetDetailCollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const platform::Rect& /*newBounds*/) {
    return true;
}

platform::LayoutAttributesClass NUVLearnAssetDetailCollectionViewFlowLayout::layoutAttributesClass() const {
    return &platform::LayoutAttributes::make<NUVLearnAssetDetailCollectionViewLayoutAttributes>;
}

}  // namespace zova
