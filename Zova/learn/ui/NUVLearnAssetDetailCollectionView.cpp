/*
 * Adds a pin and a scroll lock to the platform's grid by overriding two of its entry points.
 * Offsets asked for pass through setContentOffset, which puts a pinned x in place of a different
 * one. Touches pass through hitTest, which sets scrolling on or off again for each touch it looks
 * up.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"

#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewFlowLayout.hpp"

namespace zova {

NUVLearnAssetDetailCollectionView::NUVLearnAssetDetailCollectionView(platform::Rect frame,
                                                                     std::shared_ptr<platform::GridLayout> layout)
    : platform::GridView(frame, std::move(layout)) {
    // A pager made in code decelerates as one loaded from its layout file.
    if (std::dynamic_pointer_cast<NUVLearnAssetDetailCollectionViewFlowLayout>(collectionViewLayout()))
        setDecelerationRate(platform::ScrollView::DecelerationRateFast);
}

// The base class is called directly, so the new point is applied as given and is not checked
// against the pin.
void NUVLearnAssetDetailCollectionView::setForcedContentOffset(platform::Point offset) {
    forcedContentOffset_ = offset;
    platform::GridView::setContentOffset(offset, false);
}

// With the pin at (750, 0), a request for x 300 goes to (750, 0), while one for x 750 passes with
// its own y.
void NUVLearnAssetDetailCollectionView::setContentOffset(platform::Point offset, bool animated) {
    if (forcedContentOffset_.x != 0 && forcedContentOffset_.x != offset.x) {
        platform::GridView::setContentOffset(forcedContentOffset_, animated);
        return;
    }
    platform::GridView::setContentOffset(offset, animated);
}

std::shared_ptr<platform::View> NUVLearnAssetDetailCollectionView::hitTest(platform::Point point,
                                                                           const platform::Event* event) {
    auto hit = platform::GridView::hitTest(point, event);
    // A touch on a control belongs to the control: the pages hold still while it lasts.
    setScrollEnabled(!std::dynamic_pointer_cast<platform::Control>(hit));
    // This can only switch scrolling off, so the lock wins over a touch outside the controls.
    if (isScrollEnabled() && disableScrolling_) setScrollEnabled(false);
    return hit;
}

void NUVLearnAssetDetailCollectionView::describeInto(platform::DescribeNode& node) const {
    platform::GridView::describeInto(node);
    if (disableScrolling_) node.addWord("scrolling-disabled");
    if (forcedContentOffset_.x != 0 || forcedContentOffset_.y != 0)
        node.addWord("pinned=" + platform::DescribeNode::number(forcedContentOffset_.x) + "," +
                     platform::DescribeNode::number(forcedContentOffset_.y));
}

}  // namespace zova
