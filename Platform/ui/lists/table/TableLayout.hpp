#pragma once
// The layout of a list's rows (internal to ListView): an optional table header, then per section a
// header, its rows one under another and a footer, then an optional table footer. Heights come
// from the list (fixed, per row from its delegate, or self-sizing from an estimate until
// measured). A plain list's headers stay pinned at the top while their section scrolls; a grouped
// list puts each section's rows on a card (a decoration below them), inset from the sides in the
// inset-grouped style. Finding the rows in a rect is a binary search.

#include <string>
#include <vector>

#include "Platform/ui/lists/core/GridLayout.hpp"

namespace platform {

class ListView;

class TableLayout : public GridLayout {
public:
    static constexpr const char* HeaderKind = "header";
    static constexpr const char* FooterKind = "footer";
    static constexpr const char* CardKind = "section-card";
    // Headers and footers of a plain list stay above its rows.
    static constexpr int PinnedZIndex = 10;

    explicit TableLayout(ListView& list);

    void prepareLayout() override;
    Size collectionViewContentSize() override { return contentSize_; }
    std::vector<std::shared_ptr<LayoutAttributes>> layoutAttributesForElementsInRect(const Rect& rect) override;
    std::shared_ptr<LayoutAttributes> layoutAttributesForItem(const IndexPath& path) override;
    std::shared_ptr<LayoutAttributes> layoutAttributesForSupplementaryView(const std::string& kind, const IndexPath& path) override;
    std::shared_ptr<LayoutAttributes> layoutAttributesForDecorationView(const std::string& kind, const IndexPath& path) override;
    bool shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) override;

    // As laid out (none of a section or row the list does not show).
    Rect rectForSection(std::size_t section) const;
    Rect rectForHeader(std::size_t section) const;
    Rect rectForFooter(std::size_t section) const;
    Rect rectForRow(const IndexPath& path) const;
    // Where the last section ends (the table footer starts there).
    double sectionsEnd() const { return sectionsEnd_; }
    // The left edge and width of rows (cards of the inset-grouped style are narrower).
    double rowX() const { return rowX_; }
    double rowWidth() const { return rowWidth_; }
    bool isLastRow(const IndexPath& path) const;

private:
    struct Section {
        double top = 0, bottom = 0;
        // The header's and footer's views (0: none) and the room they take (spacing without one).
        double header = 0, footer = 0, headerSpace = 0;
        // Above the header's view, inside its rect.
        double headerPadding = 0;
        bool headerSizing = false, footerSizing = false;
        // Row i spans tops[i]..tops[i+1].
        std::vector<double> tops;
        std::vector<unsigned char> sizing;
        double rowsTop() const { return top + headerSpace; }
        double rowsBottom() const { return tops.empty() ? rowsTop() : tops.back(); }
    };
    std::shared_ptr<LayoutAttributes> rowAttributes(std::size_t section, std::size_t row) const;
    std::shared_ptr<LayoutAttributes> boundaryAttributes(bool header, std::size_t section) const;
    std::shared_ptr<LayoutAttributes> cardAttributes(std::size_t section) const;

    ListView* list_;
    std::vector<Section> sections_;
    Size contentSize_;
    double sectionsEnd_ = 0;
    double rowX_ = 0, rowWidth_ = 0;
};

}  // namespace platform
