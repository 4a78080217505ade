#pragma once
// The asset pager's grid: it can pin its content offset (a non-zero pinned x wins over any other
// offset asked for, drags and decelerations included; the zero point lifts the pin), and it does
// not scroll while a touch that began on a control (a button, a slider) lasts, nor at all while
// scrolling is disabled. Paging of the scroll view itself stays off: the layout snaps. Main
// thread only.

#include <memory>

#include "Platform/ui/lists/grid/GridView.hpp"

namespace zova {

class NUVLearnAssetDetailCollectionView : public platform::GridView {
public:
    NUVLearnAssetDetailCollectionView(platform::Rect frame, std::shared_ptr<platform::GridLayout> layout);
    std::string_view className() const override { return "NUVLearnAssetDetailCollectionView"; }

    bool disableScrolling() const { return disableScrolling_; }
    void setDisableScrolling(bool disable) { disableScrolling_ = disable; }
    platform::Point forcedContentOffset() const { return forcedContentOffset_; }
    // Stores the pin and applies it at once.
    void setForcedContentOffset(platform::Point offset);

    void setContentOffset(platform::Point offset, bool animated = false) override;
    std::shared_ptr<platform::View> hitTest(platform::Point point, const platform::Event* event) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    bool disableScrolling_ = false;
    platform::Point forcedContentOffset_{};
};

}  // namespace zova
