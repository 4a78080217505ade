/*
 * Shows a row of views as an endless strip by placing them side by side and reusing them in a
 * cycle. Each layout pass first brings the offset back to the middle when it has drifted, moving
 * the placed tiles by the same amount, then fills the visible span and drops tiles outside it.
 * amountOfXImageShift_ records those jumps so that a position still maps to the same image.
 * visibleImages_ runs from left to right without gaps, and its end tiles say where to continue.
 */
#include "Zova/kit/InfiniteScrollView.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "Platform/runtime/Log.hpp"

namespace zova {

using platform::Point;
using platform::Rect;
using platform::View;

InfiniteScrollView::InfiniteScrollView() = default;

InfiniteScrollView::InfiniteScrollView(Rect frame) : ScrollView(frame) {}

// Builds the container on the first change of images or size; updateScrollViewWithNewSize calls it
// when there is none.
void InfiniteScrollView::localInit() {
    visibleImages_.clear();
    setContentSize({contentWidth(), frame().height()});
    labelContainerView_ = std::make_shared<View>();
    labelContainerView_->setFrame({{0, 0}, contentSize()});
    labelContainerView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth |
                                             platform::AutoresizingMask::FlexibleHeight);
    labelContainerView_->setUserInteractionEnabled(true);
    addSubview(labelContainerView_);
    setShowsHorizontalScrollIndicator(false);
}

void InfiniteScrollView::setImages(std::vector<std::shared_ptr<View>> images) {
    // Tiles are dereferenced without a check later, so null entries go here.
    std::erase(images, nullptr);
    for (auto& tile : visibleImages_) tile->removeFromSuperview();
    images_ = std::move(images);
    updateScrollViewWithNewSize();
}

void InfiniteScrollView::setImageSize(platform::Size size) {
    imageSize_ = {std::max(size.width, 0.0), std::max(size.height, 0.0)};
    updateScrollViewWithNewSize();
}

double InfiniteScrollView::contentWidth() const { return imageSize_.width * static_cast<double>(images_.size()); }

double InfiniteScrollView::startingContentOffsetX() const { return (contentWidth() - bounds().width()) * 0.5; }

double InfiniteScrollView::virtualContentOffset() const {
    return contentOffset().x - startingContentOffsetX() - amountOfXImageShift_;
}

// The terms cancel to the current offset plus x: from offset 150, a change of 300 gives 450.
double InfiniteScrollView::convertVirtualOffsetToScrollOffsetX(double x) const {
    return virtualContentOffset() + amountOfXImageShift_ + startingContentOffsetX() + x;
}

double InfiniteScrollView::convertOffsetChangeToVirtualOffset(double x) const {
    return virtualContentOffset() - (amountOfXImageShift_ + startingContentOffsetX() + x);
}

void InfiniteScrollView::updateScrollViewWithNewSize() {
    if (!labelContainerView_) localInit();
    // The old shift belonged to the old tiles, so it is cleared before the strip is centred again.
    amountOfXImageShift_ = 0;
    for (auto& tile : visibleImages_) tile->removeFromSuperview();
    visibleImages_.clear();
    setContentSize({contentWidth(), frame().height()});
    labelContainerView_->setFrame({{0, 0}, contentSize()});
    recenterViewsIfNecessary(visibleImages_);
    setNeedsLayout();
}

// Animates to a target wrapped into one round: with a round of 400, a target of 450 becomes 50.
// The view must be owned by a shared_ptr, because shared_from_this is used.
void InfiniteScrollView::changeVirtualContentOffset(double delta, bool animated) {
    double target = convertVirtualOffsetToScrollOffsetX(delta);
    auto round = static_cast<std::int64_t>(contentWidth());
    // A target that is not positive, a round under one point or a running animation ends the call
    // here; the round check also protects the modulo below.
    if (!(target > 0) || !animated || isAnimating_ || round <= 0) return;
    isAnimating_ = true;
    double x = static_cast<double>(static_cast<std::int64_t>(target) % round);
    double y = contentOffset().y;
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    View::animate(
        AnimationDuration, [this, x, y] { setContentOffset({x, y}); },
        [weak](bool) {
            // The weak reference lets the completion arrive after the view is gone.
            if (auto self = std::static_pointer_cast<InfiniteScrollView>(weak.lock())) self->isAnimating_ = false;
        });
}

std::optional<std::size_t> InfiniteScrollView::imageIndexAt(double x) const {
    const double width = imageSize_.width;
    const auto count = static_cast<std::int64_t>(images_.size());
    if (count == 0 || !(width > 0) || !std::isfinite(x)) return std::nullopt;
    // Edges are sums of widths and can fall a hair short of a boundary; the small addition keeps
    // the floor from picking the previous tile.
    double tiles = std::floor((x - (startingContentOffsetX() + amountOfXImageShift_)) / width + 1e-9);
    auto t = static_cast<std::int64_t>(std::fmod(tiles, static_cast<double>(count)));
    // Wraps negative positions too. With four 100-wide images and a start of 150, x = 50 gives
    // tile -1, which becomes index 3.
    return static_cast<std::size_t>((t % count + count) % count);
}

void InfiniteScrollView::recenterViewsIfNecessary(const std::vector<std::shared_ptr<View>>& views) {
    double current = contentOffset().x;
    double centre = (contentWidth() - bounds().width()) * 0.5;
    // Acts once the drift exceeds a quarter of the content. With content 400 and view 100, the
    // centre is 150, so an offset of 260 qualifies and moves by -110.
    if (!(std::fabs(current - centre) > contentWidth() * 0.25)) return;
    double delta = centre - current;
    // Through the running drag or deceleration, which goes on from the middle.
    shiftContentOffset({delta, 0});
    // An offset of 0 is the state after a reset, so that first move is not counted and image 0
    // starts at the left edge. Other moves are counted, so x = 260 before and x = 150 after both
    // map to image 1.
    if (current != 0) amountOfXImageShift_ += delta;
    // The container is neither scaled nor turned, so a move in it is the same move on screen.
    for (const auto& view : views) {
        Point centre = view->center();
        view->setCenter({centre.x + delta, centre.y});
    }
}

void InfiniteScrollView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (images_.empty() || !labelContainerView_) return;
    // A new width changes the centre, so the strip starts over from offset 0 with no tiles.
    if (bounds().width() != lastLayoutWidth_) {
        lastLayoutWidth_ = bounds().width();
        amountOfXImageShift_ = 0;
        setContentOffset({0, 0});
        for (auto& tile : visibleImages_) tile->removeFromSuperview();
        visibleImages_.clear();
        setContentSize({contentWidth(), frame().height()});
        labelContainerView_->setFrame({{0, 0}, contentSize()});
    }
    // Must come before the bounds are read, since it can change the offset they follow.
    recenterViewsIfNecessary(visibleImages_);
    // The visible bounds in the container, which is untransformed.
    Rect shown = bounds();
    Point origin = labelContainerView_->frame().origin;
    Rect visible{shown.minX() - origin.x, shown.minY() - origin.y, shown.width(), shown.height()};
    tileImagesFromMinX(visible.minX(), visible.maxX());
}

std::shared_ptr<View> InfiniteScrollView::tileAt(double leftEdge) {
    auto index = imageIndexAt(leftEdge);
    if (!index) return nullptr;
    auto tile = images_[*index];
    // A round narrower than the view and the kept tiles would need this view twice: stop here
    // rather than pull a tile away from where it shows.
    if (std::find(visibleImages_.begin(), visibleImages_.end(), tile) != visibleImages_.end()) {
        if (!std::exchange(loggedShortRound_, true))
            platform::Log::error("kit", "the endless strip's images are too few to fill its width; a gap stays");
        return nullptr;
    }
    labelContainerView_->addSubview(tile);
    // Tiles stand on the container's bottom edge.
    tile->setFrame({leftEdge, labelContainerView_->bounds().height() - imageSize_.height, imageSize_.width,
                    imageSize_.height});
    return tile;
}

std::optional<double> InfiniteScrollView::placeNewImageOnRight(double rightEdge) {
    auto tile = tileAt(rightEdge);
    if (!tile) return std::nullopt;
    visibleImages_.push_back(tile);
    return tile->frame().maxX();
}

std::optional<double> InfiniteScrollView::placeNewImageOnLeft(double leftEdge) {
    // Looks up the image by the new tile's own left edge, one width before the given one.
    auto tile = tileAt(leftEdge - imageSize_.width);
    if (!tile) return std::nullopt;
    visibleImages_.insert(visibleImages_.begin(), tile);
    return tile->frame().minX();
}

void InfiniteScrollView::tileImagesFromMinX(double minX, double maxX) {
    if (!(imageSize_.width > 0)) return;
    // An empty strip begins with a tile flush with the visible left edge, which gives both loops
    // below an end to extend.
    if (visibleImages_.empty() && !placeNewImageOnRight(minX)) return;
    for (double right = visibleImages_.back()->frame().maxX(); right < maxX;) {
        auto edge = placeNewImageOnRight(right);
        if (!edge) break;
        right = *edge;
    }
    for (double left = visibleImages_.front()->frame().minX(); left > minX;) {
        auto edge = placeNewImageOnLeft(left);
        if (!edge) break;
        left = *edge;
    }
    // Trimming follows filling, and takes tiles from the ends so the rest stay adjacent.
    while (!visibleImages_.empty() && visibleImages_.back()->frame().minX() > maxX) {
        visibleImages_.back()->removeFromSuperview();
        visibleImages_.pop_back();
    }
    // Tiles up to two widths past the left edge are kept: with minX 300 and width 100, a tile goes
    // once its right edge is below 100.
    const double keptLeft = minX - 2 * imageSize_.width;
    while (!visibleImages_.empty() && visibleImages_.front()->frame().maxX() < keptLeft) {
        visibleImages_.front()->removeFromSuperview();
        visibleImages_.erase(visibleImages_.begin());
    }
}

}  // namespace zova
