/*
 * Stacks the table header, the sections and the table footer from top to bottom, then answers
 * which elements lie in a rect and where each one is. prepareLayout has to run first: it fills
 * sections_ in one pass, and the other methods only read it. Heights come from the list, and a
 * measured size replaces an estimate on the next pass. Pinned headers are not stored but placed on
 * each request from the host's current bounds, so the rectFor methods give resting places while
 * the attributes give what is shown.
 */
#include "Platform/ui/lists/table/TableLayout.hpp"

#include <algorithm>

#include "Platform/ui/lists/table/ListView.hpp"

namespace platform {

TableLayout::TableLayout(ListView& list) : list_(&list) {}

void TableLayout::prepareLayout() {
    Rect bounds = hostBounds();
    EdgeInsets insets = hostInsets();
    double width = std::max(0.0, bounds.width() - insets.left - insets.right);
    bool inset = list_->style() == ListView::Style::InsetGrouped;
    rowX_ = inset ? ListView::CardInset : 0;
    rowWidth_ = std::max(0.0, width - 2 * rowX_);
    double y = list_->tableHeaderHeight();
    sections_.assign(sectionCount(), {});
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        auto& section = sections_[s];
        section.top = y;
        auto header = list_->boundaryExtent(true, s);
        // An estimate stands until a measured size exists. The lookup uses the same kind and {s,
        // 0} path as boundaryAttributes, which is what ties a measurement to its header.
        if (header.present && header.sizing)
            if (auto measured = measuredSize(ElementCategory::SupplementaryView, HeaderKind, {s, 0}))
                header.height = measured->height, header.sizing = false;
        section.header = header.present ? header.height : 0;
        section.headerPadding = header.present ? list_->sectionHeaderTopPadding() : 0;
        // Adds the height even when there is no header view, so plain spacing still pushes the
        // rows down although section.header is 0.
        section.headerSpace = section.headerPadding + header.height;
        section.headerSizing = header.present && header.sizing;
        y += section.headerSpace;
        std::size_t rows = itemCount(s);
        // One entry more than there are rows, so each row's height is the difference of two
        // neighbours. A section at 0 with a header of 30 and two rows of 44 gets 30, 74, 118.
        section.tops.resize(rows + 1);
        // Its size is the row count the other methods check paths against, as tops has the extra
        // entry.
        section.sizing.assign(rows, 0);
        for (std::size_t r = 0; r < rows; ++r) {
            section.tops[r] = y;
            IndexPath path{s, r};
            auto row = list_->rowExtent(path);
            if (row.sizing) {
                if (auto measured = measuredSize(ElementCategory::Cell, "", path)) row.height = measured->height;
                else section.sizing[r] = 1;
            }
            y += row.height;
        }
        section.tops[rows] = y;
        auto footer = list_->boundaryExtent(false, s);
        if (footer.present && footer.sizing)
            if (auto measured = measuredSize(ElementCategory::SupplementaryView, FooterKind, {s, 0}))
                footer.height = measured->height, footer.sizing = false;
        section.footer = footer.present ? footer.height : 0;
        section.footerSizing = footer.present && footer.sizing;
        y += footer.height;
        section.bottom = y;
    }
    sectionsEnd_ = y;
    y += list_->tableFooterHeight();
    contentSize_ = {width, y};
}

bool TableLayout::shouldInvalidateLayoutForBoundsChange(const Rect& newBounds) {
    return GridLayout::shouldInvalidateLayoutForBoundsChange(newBounds);
}

// Does not check its indexes; callers pass only a section and row that were laid out.
std::shared_ptr<LayoutAttributes> TableLayout::rowAttributes(std::size_t s, std::size_t r) const {
    auto& section = sections_[s];
    auto a = makeAttributes(ElementCategory::Cell, "", {s, r});
    a->setFrame({rowX_, section.tops[r], rowWidth_, section.tops[r + 1] - section.tops[r]});
    if (section.sizing[r]) a->setSizing(ElementSizing::Height);
    return a;
}

std::shared_ptr<LayoutAttributes> TableLayout::boundaryAttributes(bool header, std::size_t s) const {
    auto& section = sections_[s];
    double height = header ? section.header : section.footer;
    // No height means no view, unless the height is still to be measured: then the view is needed
    // to measure it.
    if (height <= 0 && !(header ? section.headerSizing : section.footerSizing)) return nullptr;
    auto a = makeAttributes(ElementCategory::SupplementaryView, header ? HeaderKind : FooterKind, {s, 0});
    double width = contentSize_.width;
    double y = header ? section.top + section.headerPadding : section.rowsBottom();
    if (list_->style() == ListView::Style::Plain) {
        a->setZIndex(PinnedZIndex);
        if (header) {
            // Pinned below the visible top while its section shows, pushed up by the next one.
            double top = hostBounds().minY() + hostInsets().top;
            // Stops the header where the rows end, so a footer pushes it up too. With a header of
            // 30 resting at 0 and rows ending at 118, a visible top of 50 puts it at 50, and one
            // of 100 puts it at 88. The max below keeps it from rising above its resting place.
            double limit = section.rowsBottom() - height;
            y = std::max(y, std::min(top, limit));
        }
    }
    a->setFrame({0, y, width, height});
    if (header ? section.headerSizing : section.footerSizing) a->setSizing(ElementSizing::Height);
    return a;
}

std::shared_ptr<LayoutAttributes> TableLayout::cardAttributes(std::size_t s) const {
    auto& section = sections_[s];
    // tops holds a single entry when the section has no rows, and then there is no card.
    if (section.tops.size() <= 1) return nullptr;
    auto a = makeAttributes(ElementCategory::DecorationView, CardKind, {s, 0});
    a->setFrame({rowX_, section.rowsTop(), rowWidth_, section.rowsBottom() - section.rowsTop()});
    a->setZIndex(-1);
    return a;
}

std::vector<std::shared_ptr<LayoutAttributes>> TableLayout::layoutAttributesForElementsInRect(const Rect& rect) {
    std::vector<std::shared_ptr<LayoutAttributes>> out;
    double from = rect.minY(), to = rect.maxY();
    bool plain = list_->style() == ListView::Style::Plain;
    // The first section that ends after the rect starts.
    auto first = std::lower_bound(sections_.begin(), sections_.end(), from,
                                  [](const Section& section, double at) { return section.bottom <= at; });
    for (auto it = first; it != sections_.end() && it->top < to; ++it) {
        std::size_t s = std::size_t(it - sections_.begin());
        auto& section = *it;
        if (!plain)
            if (auto card = cardAttributes(s); card && card->frame().intersects(rect)) out.push_back(card);
        // A pinned header stays within its own section, so looking only at sections that meet the
        // rect does not miss it.
        if (auto header = boundaryAttributes(true, s); header && header->frame().intersects(rect)) out.push_back(header);
        std::size_t rows = section.sizing.size();
        // Finds the first row that starts after the rect does, then steps back one, as the row
        // before may reach into it. With tops 30, 74, 118 and from at 80, the search ends past row
        // 1 and r becomes 1.
        auto begin = std::upper_bound(section.tops.begin(), section.tops.begin() + std::ptrdiff_t(rows), from);
        std::size_t r = begin == section.tops.begin() ? 0 : std::size_t(begin - section.tops.begin()) - 1;
        // The row stepped back to can end above the rect, as when the rect starts in the footer,
        // and is then left out. Rows of no height are kept.
        for (; r < rows && section.tops[r] < to; ++r)
            if (section.tops[r + 1] > from || section.tops[r + 1] == section.tops[r]) out.push_back(rowAttributes(s, r));
        if (auto footer = boundaryAttributes(false, s); footer && footer->frame().intersects(rect)) out.push_back(footer);
    }
    return out;
}

std::shared_ptr<LayoutAttributes> TableLayout::layoutAttributesForItem(const IndexPath& path) {
    if (path.section >= sections_.size() || path.row >= sections_[path.section].sizing.size()) return nullptr;
    return rowAttributes(path.section, path.row);
}

// Only the section of the path counts, as a section has at most one header and one footer.
std::shared_ptr<LayoutAttributes> TableLayout::layoutAttributesForSupplementaryView(const std::string& kind, const IndexPath& path) {
    if (path.section >= sections_.size()) return nullptr;
    if (kind == HeaderKind) return boundaryAttributes(true, path.section);
    if (kind == FooterKind) return boundaryAttributes(false, path.section);
    return nullptr;
}

std::shared_ptr<LayoutAttributes> TableLayout::layoutAttributesForDecorationView(const std::string& kind, const IndexPath& path) {
    if (kind != CardKind || path.section >= sections_.size() || list_->style() == ListView::Style::Plain) return nullptr;
    return cardAttributes(path.section);
}

Rect TableLayout::rectForSection(std::size_t s) const {
    if (s >= sections_.size()) return {};
    return {0, sections_[s].top, contentSize_.width, sections_[s].bottom - sections_[s].top};
}

// The resting place, not the pinned one. It includes the padding above the header, which the frame
// from boundaryAttributes leaves out.
Rect TableLayout::rectForHeader(std::size_t s) const {
    if (s >= sections_.size()) return {};
    return {0, sections_[s].top, contentSize_.width, sections_[s].headerPadding + sections_[s].header};
}

Rect TableLayout::rectForFooter(std::size_t s) const {
    if (s >= sections_.size()) return {};
    return {0, sections_[s].rowsBottom(), contentSize_.width, sections_[s].footer};
}

Rect TableLayout::rectForRow(const IndexPath& path) const {
    if (path.section >= sections_.size() || path.row >= sections_[path.section].sizing.size()) return {};
    auto& tops = sections_[path.section].tops;
    return {rowX_, tops[path.row], rowWidth_, tops[path.row + 1] - tops[path.row]};
}

bool TableLayout::isLastRow(const IndexPath& path) const {
    // Adding to the row, rather than taking 1 from the count, avoids wrapping below zero in an
    // empty section.
    return path.section < sections_.size() && path.row + 1 == sections_[path.section].sizing.size();
}

}  // namespace platform
