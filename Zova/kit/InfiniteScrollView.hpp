#pragma once
// A horizontal scroll view that repeats a fixed list of image views endlessly. Its content is one
// round of tiles wide; whenever the offset drifts more than a quarter of that from the middle, the
// offset goes back to the middle and the tiles on screen move with it, so nothing moves on screen
// and the learner never reaches an end. The strip tiles the given views themselves, so each view
// stands in one place at a time. Main thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/layout/ScrollView.hpp"

namespace zova {

class InfiniteScrollView : public platform::ScrollView {
public:
    // The length of a programmatic offset change.
    static constexpr double AnimationDuration = 0.4;

    InfiniteScrollView();
    explicit InfiniteScrollView(platform::Rect frame);
    std::string_view className() const override { return "InfiniteScrollView"; }

    const std::vector<std::shared_ptr<platform::View>>& images() const { return images_; }
    void setImages(std::vector<std::shared_ptr<platform::View>> images);
    platform::Size imageSize() const { return imageSize_; }
    void setImageSize(platform::Size size);

    // The tiles now in the container, left to right.
    const std::vector<std::shared_ptr<platform::View>>& visibleImages() const { return visibleImages_; }
    // The content view the tiles are placed in (none before the first use).
    const std::shared_ptr<platform::View>& labelContainerView() const { return labelContainerView_; }
    double amountOfXImageShift() const { return amountOfXImageShift_; }
    // The offset as the learner sees it, unaffected by the recentring.
    double virtualContentOffset() const;
    double startingContentOffsetX() const;
    double lastLayoutWidth() const { return lastLayoutWidth_; }
    bool isAnimating() const { return isAnimating_; }

    // Starts afresh for new images or a new tile size: no shift, no tiles, the content resized and
    // recentred, a layout asked for.
    void updateScrollViewWithNewSize();
    // Scrolls by delta, animated, to the target offset within one round. Nothing when not
    // animated, during a running change, or for a target at or before the content's start.
    void changeVirtualContentOffset(double delta, bool animated);
    double convertVirtualOffsetToScrollOffsetX(double x) const;
    double convertOffsetChangeToVirtualOffset(double x) const;

    // Which image a tile whose left edge is at x (in the container) shows: counted in tiles from
    // the strip's start, rounded down, wrapped into the list. None without images or tile width.
    std::optional<std::size_t> imageIndexAt(double x) const;

    void layoutSubviews() override;

private:
    void localInit();
    double contentWidth() const;
    void recenterViewsIfNecessary(const std::vector<std::shared_ptr<platform::View>>& views);
    void tileImagesFromMinX(double minX, double maxX);
    // The new tile's far edge, or none when no tile could be placed there.
    std::optional<double> placeNewImageOnRight(double rightEdge);
    std::optional<double> placeNewImageOnLeft(double leftEdge);
    std::shared_ptr<platform::View> tileAt(double leftEdge);

    std::vector<std::shared_ptr<platform::View>> images_;
    std::vector<std::shared_ptr<platform::View>> visibleImages_;
    std::shared_ptr<platform::View> labelContainerView_;
    platform::Size imageSize_;
    double amountOfXImageShift_ = 0;
    double lastLayoutWidth_ = 0;
    bool isAnimating_ = false;
    bool loggedShortRound_ = false;
};

}  // namespace zova
