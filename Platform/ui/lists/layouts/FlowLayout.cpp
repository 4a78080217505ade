/*
 * Places grid items in wrapping lines, section after section, and answers attribute queries from
 * the result. Layout properties and an optional delegate feed prepareLayout, which walks the
 * scroll direction with one running offset and stores frames, line runs and the content size. The
 * query methods only read that stored state, so they describe the last preparation, and a setter's
 * new value shows up after the next one. Items placed at an estimate are flagged so that their
 * attributes ask for measuring, and a later preparation uses the measured size.
 */
#include "Platform/ui/lists/layouts/FlowLayout.hpp"

#include <algorithm>

#include "Platform/ui/lists/grid/GridView.hpp"

namespace platform {

namespace {

// The flow's two axes: `along` the scroll direction, `across` it.
struct FlowAxes {
    // With vertical true, along means y and height, and across means x and width; with false they
    // swap. The arithmetic in prepareLayout is therefore written once for both directions.
    bool vertical;
    double along(Point p) const { return vertical ? p.y : p.x; }
    double across(Point p) const { return vertical ? p.x : p.y; }
    double alongSize(Size s) const { return vertical ? s.height : s.width; }
    double acrossSize(Size s) const { return vertical ? s.width : s.height; }
    // Both positions come first, then both lengths, each pair with the scroll direction leading.
    // Vertically, rect(100, 20, 50, 80) gives x 20, y 100, width 80, height 50.
    Rect rect(double along, double across, double alongLength, double acrossLength) const {
        return vertical ? Rect{across, along, acrossLength, alongLength} : Rect{along, across, alongLength, acrossLength};
    }
    // Lead and tail insets lie on the scroll axis and move the running offset; start and end
    // insets lie on the cross axis and narrow the lines.
    double leadInset(const EdgeInsets& i) const { return vertical ? i.top : i.left; }
    double tailInset(const EdgeInsets& i) const { return vertical ? i.bottom : i.right; }
    double startInset(const EdgeInsets& i) const { return vertical ? i.left : i.top; }
    double endInset(const EdgeInsets& i) const { return vertical ? i.right : i.bottom; }
};

// Null passes through, so a caller may hand over the answer for an unknown path unchecked.
std::shared_ptr<LayoutAttributes> copyOf(const std::shared_ptr<LayoutAttributes>& attributes) {
    return attributes ? attributes->copy() : nullptr;
}

}  // namespace

FlowLayout::FlowLayout() {
}

// The setters store first and invalidate second, and they invalidate even when the value is
// unchanged.
void FlowLayout::setScrollDirection(ScrollDirection direction) { direction_ = direction, invalidateLayout(); }
void FlowLayout::setItemSize(Size size) { itemSize_ = size, invalidateLayout(); }
void FlowLayout::setEstimatedItemSize(Size size) { estimatedItemSize_ = size, invalidateLayout(); }
void FlowLayout::setMinimumLineSpacing(double spacing) { lineSpacing_ = spacing, invalidateLayout(); }
void FlowLayout::setMinimumInteritemSpacing(double spacing) { interitemSpacing_ = spacing, invalidateLayout(); }
void FlowLayout::setSectionInset(EdgeInsets inset) { sectionInset_ = inset, invalidateLayout(); }
void FlowLayout::setHeaderReferenceSize(Size size) { headerSize_ = size, invalidateLayout(); }
void FlowLayout::setFooterReferenceSize(Size size) { footerSize_ = size, invalidateLayout(); }

void FlowLayout::prepareLayout() {
    FlowAxes axes{direction_ == ScrollDirection::Vertical};
    GridView* grid = collectionView();
    auto* delegate = grid ? dynamic_cast<FlowLayoutDelegate*>(grid->delegate().get()) : nullptr;
    auto keep = grid ? grid->delegate() : nullptr;
    Rect bounds = hostBounds();
    EdgeInsets content = hostInsets();
    double crossLength = axes.vertical ? bounds.width() - content.left - content.right
                                       : bounds.height() - content.top - content.bottom;
    // Both estimated dimensions must be positive; a size with one of them zero leaves self-sizing
    // off.
    bool estimating = estimatedItemSize_.width > 0 && estimatedItemSize_.height > 0;
    // Discards the previous preparation whole, so sections that are gone leave no stale frames
    // behind.
    sections_.assign(sectionCount(), {});
    double along = 0;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        auto& section = sections_[s];
        EdgeInsets inset = sectionInset_;
        double lineSpacing = lineSpacing_, itemSpacing = interitemSpacing_;
        Size header = headerSize_, footer = footerSize_;
        if (delegate && grid) {
            // A delegate's answer replaces the layout's value for this section only; nullopt keeps
            // the layout's value.
            inset = delegate->insetForSection(*grid, *this, s).value_or(inset);
            lineSpacing = delegate->minimumLineSpacingForSection(*grid, *this, s).value_or(lineSpacing);
            itemSpacing = delegate->minimumInteritemSpacingForSection(*grid, *this, s).value_or(itemSpacing);
            header = delegate->referenceSizeForHeader(*grid, *this, s).value_or(header);
            footer = delegate->referenceSizeForFooter(*grid, *this, s).value_or(footer);
        }
        double sectionStart = along;
        // Only the header's length in the scroll direction counts. It spans the full cross length,
        // outside the section inset, and a zero length leaves the optional empty, so no header is
        // reported.
        if (axes.alongSize(header) > 0) {
            section.header = axes.rect(along, 0, axes.alongSize(header), crossLength);
            along += axes.alongSize(header);
        }
        along += axes.leadInset(inset);
        double room = crossLength - axes.startInset(inset) - axes.endInset(inset);
        std::size_t count = itemCount(s);
        section.items.resize(count);
        section.sizing.assign(count, false);
        std::vector<Size> sizes(count);
        for (std::size_t i = 0; i < count; ++i) {
            IndexPath path{s, i};
            Size size = itemSize_;
            if (delegate && grid) size = delegate->sizeForItem(*grid, *this, path).value_or(size);
            if (estimating) {
                // While estimating, a measured size or else the estimate overrides both itemSize_
                // and the delegate's answer. The flag stays set only until a measurement exists.
                auto measured = measuredSize(ElementCategory::Cell, "", path);
                size = measured.value_or(estimatedItemSize_);
                section.sizing[i] = !measured;
            }
            sizes[i] = size;
        }
        // Lines: as many items as fit with the minimum spacing; a full line spreads its room.
        std::size_t i = 0;
        // The first item is taken without a fit test, so one wider than the room gets a line of
        // its own and the loop still advances.
        while (i < count) {
            std::size_t first = i;
            double used = axes.acrossSize(sizes[i]);
            double thickness = axes.alongSize(sizes[i]);
            ++i;
            // The small tolerance keeps rounding in fractional sizes from wrapping an item that
            // exactly fills the line.
            while (i < count && used + itemSpacing + axes.acrossSize(sizes[i]) <= room + 1e-9) {
                used += itemSpacing + axes.acrossSize(sizes[i]);
                thickness = std::max(thickness, axes.alongSize(sizes[i]));
                ++i;
            }
            std::size_t n = i - first;
            bool last = i >= count;
            double gap = itemSpacing;
            // With room 350, items 100 wide and spacing 10, three items use 320 and a fourth would
            // need 430. The spare 30 is split over two gaps, making each 25, so the items start at
            // 0, 125 and 250 and end at 350. A single item has no gap, and the n > 1 test also
            // avoids dividing by zero.
            if (!last && n > 1) gap += (room - used) / double(n - 1);
            double across = axes.startInset(inset);
            for (std::size_t k = first; k < i; ++k) {
                double length = axes.alongSize(sizes[k]);
                // Centred on the line.
                section.items[k] = axes.rect(along + (thickness - length) / 2, across, length, axes.acrossSize(sizes[k]));
                across += axes.acrossSize(sizes[k]) + gap;
            }
            section.lines.push_back({along, along + thickness, first, n});
            along += thickness;
            if (!last) along += lineSpacing;
        }
        // An empty section still takes up its insets, header and footer. With a header of 40 and
        // insets of 10 at both ends, its frame is 60 long.
        along += axes.tailInset(inset);
        if (axes.alongSize(footer) > 0) {
            section.footer = axes.rect(along, 0, axes.alongSize(footer), crossLength);
            along += axes.alongSize(footer);
        }
        section.frame = axes.rect(sectionStart, 0, along - sectionStart, crossLength);
    }
    contentSize_ = axes.vertical ? Size{crossLength, along} : Size{along, crossLength};
}

// Does no range check; callers must pass indices that exist in the prepared sections.
std::shared_ptr<LayoutAttributes> FlowLayout::itemAttributes(std::size_t section, std::size_t item) const {
    auto a = makeAttributes(ElementCategory::Cell, "", {section, item});
    a->setFrame(sections_[section].items[item]);
    if (sections_[section].sizing[item]) a->setSizing(ElementSizing::Both);
    return a;
}

std::shared_ptr<LayoutAttributes> FlowLayout::boundaryAttributes(const std::string& kind, std::size_t section,
                                                                 const Rect& frame) const {
    auto a = makeAttributes(ElementCategory::SupplementaryView, kind, {section, 0});
    a->setFrame(frame);
    return a;
}

std::vector<std::shared_ptr<LayoutAttributes>> FlowLayout::layoutAttributesForElementsInRect(const Rect& rect) {
    FlowAxes axes{direction_ == ScrollDirection::Vertical};
    std::vector<std::shared_ptr<LayoutAttributes>> out;
    double from = axes.along(rect.origin), to = from + axes.alongSize(rect.size);
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        auto& section = sections_[s];
        // An empty frame may fail the intersection test, so such a section is still considered
        // when its origin lies in the rect.
        if (!section.frame.intersects(rect) && !(section.frame.isEmpty() && rect.contains(section.frame.origin))) continue;
        if (section.header && section.header->intersects(rect))
            out.push_back(boundaryAttributes(GridView::ElementKindSectionHeader, s, *section.header));
        // The first line that ends after the rect starts.
        auto line = std::lower_bound(section.lines.begin(), section.lines.end(), from,
                                     [](const Line& l, double at) { return l.end <= at; });
        for (; line != section.lines.end() && line->start < to; ++line)
            for (std::size_t k = line->first; k < line->first + line->count; ++k)
                if (section.items[k].intersects(rect)) out.push_back(itemAttributes(s, k));
        if (section.footer && section.footer->intersects(rect))
            out.push_back(boundaryAttributes(GridView::ElementKindSectionFooter, s, *section.footer));
    }
    return out;
}

// Copies of the new places, so a subclass may change what it is handed.
std::shared_ptr<LayoutAttributes> FlowLayout::initialLayoutAttributesForAppearingItemAtIndexPath(const IndexPath& path) {
    return copyOf(layoutAttributesForItem(path));
}

// A path outside the prepared sections yields null here rather than a stale place.
std::shared_ptr<LayoutAttributes> FlowLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(const IndexPath& path) {
    return copyOf(layoutAttributesForItem(path));
}

std::shared_ptr<LayoutAttributes> FlowLayout::layoutAttributesForItem(const IndexPath& path) {
    if (path.section >= sections_.size() || path.row >= sections_[path.section].items.size()) return nullptr;
    return itemAttributes(path.section, path.row);
}

std::shared_ptr<LayoutAttributes> FlowLayout::layoutAttributesForSupplementaryView(const std::string& kind, const IndexPath& path) {
    // Only the section of the path is used; the row is ignored, and the attributes are made for
    // row 0.
    if (path.section >= sections_.size()) return nullptr;
    auto& section = sections_[path.section];
    if (kind == GridView::ElementKindSectionHeader && section.header) return boundaryAttributes(kind, path.section, *section.header);
    if (kind == GridView::ElementKindSectionFooter && section.footer) return boundaryAttributes(kind, path.section, *section.footer);
    return nullptr;
}

}  // namespace platform
