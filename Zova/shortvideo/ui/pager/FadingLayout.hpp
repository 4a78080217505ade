#pragma once
// The short-video pager's layout: one page fills the grid, no spacing, and each page fades with its
// distance from the middle of the visible rect (opaque in the middle, clear one page away; fully
// opaque while the list is pulled past either end). Pages coming and going start and end clear. A
// rotation keeps the page that was showing. Main thread only.

#include <optional>

#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"

namespace zova {

class FadingLayout : public platform::FlowLayout {
public:
    FadingLayout() = default;
    explicit FadingLayout(std::optional<platform::SizeClass> sizeClass) : sizeClass_(sizeClass) {}
    std::string_view className() const override { return "FadingLayout"; }

    const std::optional<platform::SizeClass>& sizeClass() const { return sizeClass_; }
    void setSizeClass(std::optional<platform::SizeClass> sizeClass) { sizeClass_ = sizeClass; }
    const std::optional<platform::IndexPath>& focusedIndexPath() const { return focusedIndexPath_; }

    // The alpha of a page centred at centreY in a visible rect whose middle is middleY and whose
    // height is height.
    static double fadedAlpha(double middleY, double centreY, double height);

    void prepareLayout() override;
    bool shouldInvalidateLayoutForBoundsChange(const platform::Rect& newBounds) override;
    std::vector<std::shared_ptr<platform::LayoutAttributes>> layoutAttributesForElementsInRect(const platform::Rect& rect) override;
    std::shared_ptr<platform::LayoutAttributes> initialLayoutAttributesForAppearingItemAtIndexPath(const platform::IndexPath& path) override;
    std::shared_ptr<platform::LayoutAttributes> finalLayoutAttributesForDisappearingItemAtIndexPath(const platform::IndexPath& path) override;
    void prepareForAnimatedBoundsChange(const platform::Rect& oldBounds) override;
    using platform::FlowLayout::targetContentOffsetForProposedContentOffset;
    platform::Point targetContentOffsetForProposedContentOffset(platform::Point proposed) override;
    void finalizeAnimatedBoundsChange() override;

private:
    std::optional<platform::SizeClass> sizeClass_;
    std::optional<platform::IndexPath> focusedIndexPath_;
};

}  // namespace zova
