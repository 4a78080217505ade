#pragma once
// The asset pager's flow layout: a released drag comes to rest on a whole page (item width plus
// the inter-item spacing), and every item it answers for carries its distance from the visible
// centre (NUVLearnAssetDetailCollectionViewLayoutAttributes::imageOffset), recomputed on every
// scroll step. Main thread only.

#include "Platform/ui/lists/layouts/FlowLayout.hpp"

namespace zova {

class NUVLearnAssetDetailCollectionViewFlowLayout : public platform::FlowLayout {
public:
    std::string_view className() const override { return "NUVLearnAssetDetailCollectionViewFlowLayout"; }

    // The grid decelerates at the fast rate (call again once installed when made in code).
    void awakeFromNib() override;
    // Velocity is not used: the nearest whole page, halves away from zero.
    platform::Point targetContentOffsetForProposedContentOffset(platform::Point proposed, platform::Point velocity) override;
    std::vector<std::shared_ptr<platform::LayoutAttributes>> layoutAttributesForElementsInRect(const platform::Rect& rect) override;
    bool shouldInvalidateLayoutForBoundsChange(const platform::Rect& newBounds) override;
    platform::LayoutAttributesClass layoutAttributesClass() const override;
};

}  // namespace zova
