#pragma once
// The guided-learning screen's flow layout. Section headers of the list sections take the cached
// height of their section (keeping their vertical centre) and the width between the panels'
// edges; on a tablet every cell gets a piece of a light-grey framed panel ("section_background",
// NUVGuidedLearningSectionBackgroundView) spanning the section's width: the first row's pieces
// draw the top edge, every piece the sides, the last row's pieces the bottom edge. The grid values
// are set each pass by NUVGuidedLearningSectionLayout::configureFlowLayout. Main thread only.

#include <cstdint>
#include <vector>

#include "Platform/ui/lists/layouts/FlowLayout.hpp"

namespace zova {

class NUVGuidedLearningSectionFlowLayout : public platform::FlowLayout {
public:
    static constexpr const char* SectionBackgroundKind = "section_background";

    std::string_view className() const override { return "NUVGuidedLearningSectionFlowLayout"; }

    std::int64_t numberOfItemsAcross() const { return numberOfItemsAcross_; }
    void setNumberOfItemsAcross(std::int64_t across) { numberOfItemsAcross_ = across; }
    // Entry i: list section i (collection section i + 1).
    const std::vector<double>& sectionHeaderHeights() const { return sectionHeaderHeights_; }
    void setSectionHeaderHeights(std::vector<double> heights) { sectionHeaderHeights_ = std::move(heights); }
    const std::vector<std::int64_t>& lastRowOfSections() const { return lastRowOfSections_; }
    void setLastRowOfSections(std::vector<std::int64_t> rows) { lastRowOfSections_ = std::move(rows); }
    bool hasSectionBackground() const { return hasSectionBackground_; }
    void setHasSectionBackground(bool has) { hasSectionBackground_ = has; }

    void prepareLayout() override;
    std::vector<std::shared_ptr<platform::LayoutAttributes>> layoutAttributesForElementsInRect(const platform::Rect& rect) override;
    std::shared_ptr<platform::LayoutAttributes> layoutAttributesForDecorationView(const std::string& kind,
                                                                                const platform::IndexPath& path) override;
    platform::LayoutAttributesClass layoutAttributesClass() const override;

    // The data source's test for a list's last cell: collection section ≥ 1 and its last-row
    // entry equal to row + 1 (on a phone, one across, the section's last item).
    bool isLastCellInSection(const platform::IndexPath& path) const;
    // Whether the cell lies in the last row of its section's cells (the panel's bottom edge).
    bool isInLastRow(const platform::IndexPath& path) const;

private:
    std::int64_t numberOfItemsAcross_ = 0;
    std::vector<double> sectionHeaderHeights_;
    std::vector<std::int64_t> lastRowOfSections_;
    bool hasSectionBackground_ = false;
};

}  // namespace zova
