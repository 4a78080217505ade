/*
 * Lays out a vertical pager on top of the flow layout, sizing the items to the grid and setting
 * each page's alpha from the scroll position. Every bounds change invalidates the layout, so the
 * alphas are worked out again as the list scrolls. Around an animated bounds change it remembers a
 * visible page, steers the offset to that page and then forgets it.
 */
#include "Zova/shortvideo/ui/pager/FadingLayout.hpp"

#include <cmath>

#include "Platform/ui/lists/core/LayoutAttributes.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"

namespace zova {

double FadingLayout::fadedAlpha(double middleY, double centreY, double height) {
    if (height <= 0) return 1.0;
    return 1.0 - std::abs(middleY - centreY) / height;
}

void FadingLayout::prepareLayout() {
    // One page fills the grid whatever the size class. Each setter invalidates the layout, which
    // inside this pass asks for another one: only what changed is set.
    if (auto* grid = collectionView(); grid && (itemSize().width != grid->bounds().width() || itemSize().height != grid->bounds().height()))
        setItemSize(grid->bounds().size);
    if (minimumLineSpacing() != 0) setMinimumLineSpacing(0);
    if (auto inset = sectionInset(); inset.top != 0 || inset.left != 0 || inset.bottom != 0 || inset.right != 0)
        setSectionInset({0, 0, 0, 0});
    // Runs last, because the base class places the pages from the size, spacing and insets set
    // above.
    platform::FlowLayout::prepareLayout();
}

// Scrolling moves the bounds, and the alphas depend on where the visible rect is.
bool FadingLayout::shouldInvalidateLayoutForBoundsChange(const platform::Rect&) { return true; }

std::vector<std::shared_ptr<platform::LayoutAttributes>> FadingLayout::layoutAttributesForElementsInRect(const platform::Rect& rect) {
    auto* grid = collectionView();
    platform::Rect visible;
    // Stays true without a grid, so pages are then opaque and the empty visible rect goes unused.
    bool pulledPastAnEnd = true;
    if (grid) {
        auto offset = grid->contentOffset();
        visible = {offset.x, offset.y, grid->bounds().width(), grid->bounds().height()};
        // With three pages of 800 the offset may run from 0 to 1600; at -10 or 1610 the pages are
        // opaque, at 400 the first two have 0.5 each.
        pulledPastAnEnd = offset.y < 0 || offset.y > grid->contentSize().height - grid->bounds().height();
    }
    std::vector<std::shared_ptr<platform::LayoutAttributes>> copies;
    for (const auto& attributes : platform::FlowLayout::layoutAttributesForElementsInRect(rect)) {
        // The alpha is set on a copy, so the base layout's own attributes stay as they were.
        auto copy = attributes->copy();
        if (copy->frame().intersects(rect))
            copy->setAlpha(pulledPastAnEnd ? 1.0 : fadedAlpha(visible.midY(), copy->center().y, visible.height()));
        copies.push_back(std::move(copy));
    }
    return copies;
}

std::shared_ptr<platform::LayoutAttributes> FadingLayout::initialLayoutAttributesForAppearingItemAtIndexPath(const platform::IndexPath& path) {
    auto attributes = platform::FlowLayout::initialLayoutAttributesForAppearingItemAtIndexPath(path);
    if (!attributes) return nullptr;
    auto copy = attributes->copy();
    copy->setAlpha(0.0);
    return copy;
}

std::shared_ptr<platform::LayoutAttributes> FadingLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(const platform::IndexPath& path) {
    auto attributes = platform::FlowLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(path);
    if (!attributes) return nullptr;
    auto copy = attributes->copy();
    copy->setAlpha(0.0);
    return copy;
}

void FadingLayout::prepareForAnimatedBoundsChange(const platform::Rect& oldBounds) {
    platform::FlowLayout::prepareForAnimatedBoundsChange(oldBounds);
    // Cleared first, so that a grid with no visible items leaves no page from an earlier change.
    focusedIndexPath_.reset();
    if (auto* grid = collectionView()) {
        auto visible = grid->indexPathsForVisibleItems();
        if (!visible.empty()) focusedIndexPath_ = visible.front();
    }
}

platform::Point FadingLayout::targetContentOffsetForProposedContentOffset(platform::Point proposed) {
    auto* grid = collectionView();
    // Without a remembered page, or without attributes for it, the base class decides.
    if (!focusedIndexPath_ || !grid) return platform::FlowLayout::targetContentOffsetForProposedContentOffset(proposed);
    auto attributes = layoutAttributesForItem(*focusedIndexPath_);
    if (!attributes) return platform::FlowLayout::targetContentOffsetForProposedContentOffset(proposed);
    auto inset = grid->contentInset();
    // The offset that puts the page's top left corner just inside the content inset: a page
    // starting at 800 with a top inset of 20 gives 780.
    return {attributes->frame().minX() - inset.left, attributes->frame().minY() - inset.top};
}

void FadingLayout::finalizeAnimatedBoundsChange() {
    platform::FlowLayout::finalizeAnimatedBoundsChange();
    // Forgotten here, so later offset proposals outside a bounds change go to the base class
    // again.
    focusedIndexPath_.reset();
}

}  // namespace zova
