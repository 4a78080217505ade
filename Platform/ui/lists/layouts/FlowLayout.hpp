#pragma once
// The flow layout: items in lines that fill and wrap in the scroll direction's cross axis, each
// section with its insets, line and inter-item spacing, and a header and footer of a reference
// size; sizes from the layout or, per item and section, from the grid's delegate when it is a
// FlowLayoutDelegate. A full line is justified (the spare room goes between its items); the last
// line of a section keeps the minimum spacing (our rule). With an estimated item size, items size
// themselves: placed at the estimate, measured once, and the lines after them reflow.
//
// Subclasses override prepareLayout, layoutAttributesForElementsInRect (call the base and amend
// its answers), targetContentOffsetForProposedContentOffset, shouldInvalidateLayoutForBoundsChange
// and layoutAttributesClass, and may add decorations of their own. In an animated change of the
// grid's size an item coming into view starts from its new place, and one leaving it goes to its
// new place (subclasses amend those, and hear prepareForAnimatedBoundsChange and
// finalizeAnimatedBoundsChange around the change). Main thread only.

#include <optional>
#include <vector>

#include "Platform/ui/lists/core/GridLayout.hpp"

namespace platform {

class FlowLayout;
class GridView;

class FlowLayoutDelegate {
public:
    virtual ~FlowLayoutDelegate() = default;
    // None: the layout's own value.
    virtual std::optional<Size> sizeForItem(GridView&, FlowLayout&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<EdgeInsets> insetForSection(GridView&, FlowLayout&, std::size_t) { return std::nullopt; }
    virtual std::optional<double> minimumLineSpacingForSection(GridView&, FlowLayout&, std::size_t) { return std::nullopt; }
    virtual std::optional<double> minimumInteritemSpacingForSection(GridView&, FlowLayout&, std::size_t) { return std::nullopt; }
    virtual std::optional<Size> referenceSizeForHeader(GridView&, FlowLayout&, std::size_t) { return std::nullopt; }
    virtual std::optional<Size> referenceSizeForFooter(GridView&, FlowLayout&, std::size_t) { return std::nullopt; }
};

class FlowLayout : public GridLayout {
public:
    enum class ScrollDirection { Vertical, Horizontal };

    FlowLayout();
    std::string_view className() const override { return "FlowLayout"; }

    ScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(ScrollDirection direction);
    Size itemSize() const { return itemSize_; }
    void setItemSize(Size size);
    // Zero: items do not size themselves.
    Size estimatedItemSize() const { return estimatedItemSize_; }
    void setEstimatedItemSize(Size size);
    double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(EdgeInsets inset);
    Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(Size size);
    Size footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(Size size);

    void prepareLayout() override;
    Size collectionViewContentSize() override { return contentSize_; }
    std::vector<std::shared_ptr<LayoutAttributes>> layoutAttributesForElementsInRect(const Rect& rect) override;
    std::shared_ptr<LayoutAttributes> layoutAttributesForItem(const IndexPath& path) override;
    std::shared_ptr<LayoutAttributes> layoutAttributesForSupplementaryView(const std::string& kind, const IndexPath& path) override;
    std::shared_ptr<LayoutAttributes> initialLayoutAttributesForAppearingItemAtIndexPath(const IndexPath& path) override;
    std::shared_ptr<LayoutAttributes> finalLayoutAttributesForDisappearingItemAtIndexPath(const IndexPath& path) override;

private:
    struct Line {
        double start, end;  // along the scroll direction
        std::size_t first, count;
    };
    struct Section {
        Rect frame;
        std::optional<Rect> header, footer;
        std::vector<Rect> items;
        std::vector<bool> sizing;
        std::vector<Line> lines;
    };
    std::shared_ptr<LayoutAttributes> itemAttributes(std::size_t section, std::size_t item) const;
    std::shared_ptr<LayoutAttributes> boundaryAttributes(const std::string& kind, std::size_t section, const Rect& frame) const;

    ScrollDirection direction_ = ScrollDirection::Vertical;
    Size itemSize_{50, 50};
    Size estimatedItemSize_{0, 0};
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    EdgeInsets sectionInset_;
    Size headerSize_{0, 0};
    Size footerSize_{0, 0};
    std::vector<Section> sections_;
    Size contentSize_;
};

}  // namespace platform
