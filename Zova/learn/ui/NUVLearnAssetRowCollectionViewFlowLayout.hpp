#pragma once
// The learn rows' flow layout: a released drag comes to rest with an item at the row's leading
// edge, never half-way through one. The item width is item 0's as the grid's delegate sizes it,
// so every row on this layout has a delegate that answers sizeForItem. Main thread only.

#include "Platform/ui/lists/layouts/FlowLayout.hpp"

namespace zova {

class NUVLearnAssetRowCollectionViewFlowLayout : public platform::FlowLayout {
public:
    NUVLearnAssetRowCollectionViewFlowLayout();
    std::string_view className() const override { return "NUVLearnAssetRowCollectionViewFlowLayout"; }

    // Velocity only decides the direction; at rest the nearer item wins (half an item or more:
    // the next one). Never beyond the last offset the content allows.
    platform::Point targetContentOffsetForProposedContentOffset(platform::Point proposed, platform::Point velocity) override;
    void prepareLayout() override;

protected:
    // The grid decelerates at the fast rate: now when the layout is installed, else at its first
    // pass (a grid learns of its layout there, after a layout file woke both).
    void decelerateFast();

private:
    bool fastDecelerationPending_ = false;
};

}  // namespace zova
