/*
 * Adjusts the answers of the stock flow layout: headers after section 0 are resized, and each cell
 * gains a background panel when the section background is on. The grid values must be set before
 * elements are asked for, since they are read on each query. A request for a single panel goes
 * through the same element query, so panel geometry is worked out in one place.
 */
#include "Zova/learn/ui/NUVGuidedLearningSectionFlowLayout.hpp"

#include <algorithm>

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionBackgroundView.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionLayoutAttributes.hpp"

namespace zova {

void NUVGuidedLearningSectionFlowLayout::prepareLayout() {
    platform::FlowLayout::prepareLayout();
    registerDecorationView<NUVGuidedLearningSectionBackgroundView>(SectionBackgroundKind);
}

platform::LayoutAttributesClass NUVGuidedLearningSectionFlowLayout::layoutAttributesClass() const {
    return &platform::LayoutAttributes::make<NUVGuidedLearningSectionLayoutAttributes>;
}

bool NUVGuidedLearningSectionFlowLayout::isLastCellInSection(const platform::IndexPath& path) const {
    // Section 0 is ruled out first because entries start at section 1. An entry of 5 makes row 4
    // the last cell.
    if (path.section < 1 || path.section - 1 >= lastRowOfSections_.size()) return false;
    return lastRowOfSections_[path.section - 1] == static_cast<std::int64_t>(path.row) + 1;
}

bool NUVGuidedLearningSectionFlowLayout::isInLastRow(const platform::IndexPath& path) const {
    const auto items = itemCount(path.section);
    // An empty section stops here, before one is taken from the count below.
    if (items == 0 || path.row >= items) return false;
    const std::size_t across = numberOfItemsAcross_ > 0 ? static_cast<std::size_t>(numberOfItemsAcross_) : 1;
    // The division rounds down to the first index of the last row. With 7 items, 3 across, that is
    // 6 / 3 * 3 = 6; with 6 items it is 3, so rows 3 to 5 qualify.
    return path.row >= (items - 1) / across * across;
}

std::shared_ptr<platform::LayoutAttributes> NUVGuidedLearningSectionFlowLayout::layoutAttributesForDecorationView(
    const std::string& kind, const platform::IndexPath& path) {
    if (kind != SectionBackgroundKind) return platform::FlowLayout::layoutAttributesForDecorationView(kind, path);
    for (auto& element : layoutAttributesForElementsInRect({{0, 0}, collectionViewContentSize()}))
        if (element->representedElementCategory() == platform::ElementCategory::DecorationView && element->indexPath() == path)
            return element;
    return nullptr;
}

std::vector<std::shared_ptr<platform::LayoutAttributes>> NUVGuidedLearningSectionFlowLayout::layoutAttributesForElementsInRect(
    const platform::Rect& rect) {
    auto base = platform::FlowLayout::layoutAttributesForElementsInRect(rect);
    std::vector<std::shared_ptr<platform::LayoutAttributes>> result;
    result.reserve(base.size() * 2);
    const double width = rect.width();
    const double s = minimumInteritemSpacing(), l = sectionInset().left;
    const std::size_t across = numberOfItemsAcross_ > 0 ? static_cast<std::size_t>(numberOfItemsAcross_) : 1;
    for (auto& original : base) {
        // A copy: the base keeps its answers between passes.
        auto element = original->copy();
        const auto& path = element->indexPath();
        if (element->representedElementCategory() == platform::ElementCategory::SupplementaryView) {
            if (element->representedElementKind() == platform::GridView::ElementKindSectionHeader && path.section != 0) {
                auto frame = element->frame();
                // A section without a cached height keeps the flow layout's own. Growing from 40
                // to 60 at y 100 moves the origin to 90, and the centre stays at 120.
                const double h = path.section - 1 < sectionHeaderHeights_.size()
                                     ? static_cast<double>(static_cast<float>(sectionHeaderHeights_[path.section - 1]))
                                     : frame.height();
                // The header keeps its vertical centre.
                if (frame.height() != h) frame.origin.y -= (h - frame.height()) / 2;
                // With a left inset of 20, a spacing of 10 and a width of 320, the header starts
                // at 10 and is 300 wide, in line with the panels.
                element->setFrame({l - s, frame.origin.y, width - 2 * (l - s), h});
            }
            result.push_back(std::move(element));
            continue;
        }
        if (element->representedElementCategory() == platform::ElementCategory::Cell && hasSectionBackground_) {
            auto panel = NUVGuidedLearningSectionLayoutAttributes::layoutAttributesForDecorationViewOfKind(SectionBackgroundKind, path);
            // Pieces of one row coincide, so every first-row piece draws the top edge and every
            // last-row piece the bottom; otherwise a later piece's fill would hide the edge.
            panel->setDrawTop(path.row < across);
            panel->setDrawBottom(isInLastRow(path));
            // The piece starts one spacing above the cell: an item 100 high with a spacing of 10
            // gives a height of 121.
            panel->setFrame({l - s, element->frame().minY() - s, width - 2 * (l - s), itemSize().height + 2 * s + 1});
            // A piece spans the whole row, so it must lie beneath the neighbouring cells as well
            // as its own.
            panel->setZIndex(element->zIndex() - 2);
            result.push_back(std::move(element));
            result.push_back(std::move(panel));
            continue;
        }
        result.push_back(std::move(element));
    }
    return result;
}

}  // namespace zova
