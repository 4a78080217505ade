/*
 * Computes the frames of cells, headers, footers and decorations for a grid whose sections are
 * described by groups or as lists. prepareLayout asks for each section's description and walks the
 * sections in order; prepareSection stacks headers, content and footers from a running position,
 * and Placer fills the groups recursively. The results stay in sections_, from which the attribute
 * queries answer, so preparation has to come first. Sideways scrolling shelves are stored
 * unscrolled and shifted by their current offset when queried. Measured sizes replace estimates on
 * the next preparation.
 */
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/ListLayoutAttributes.hpp"

namespace platform {

namespace {

// Stands in for a row's height until the row has been measured; the rows and sections after it
// shift when the real height replaces it.
constexpr double listRowEstimate = 44;
constexpr double listPlainHeaderEstimate = 28;
// Also the footer's estimate in a grouped list, as the plain one is in a plain list.
constexpr double listGroupedHeaderEstimate = 38;
// The room a grouped section keeps above its rows without a header view and below them without a
// footer view.
constexpr double listGroupedSpacing = 18;

// The card behind a grouped list section's rows.
class ListCardView : public ReusableView {
public:
    // The card is pure background, so it takes no touches itself.
    ListCardView() {
        setUserInteractionEnabled(false);
        setBackgroundColor(SystemColor::secondarySystemGroupedBackground());
    }
    std::string_view className() const override { return "View"; }
    // The frame alone tells the two styles apart: prepareSection starts the card at ListCardInset
    // for inset-grouped and at 0 for grouped.
    void applyLayoutAttributes(const LayoutAttributes& attributes) override {
        // The inset-grouped card is rounded; the grouped one spans the width.
        layer()->setCornerRadius(attributes.frame().minX() > 0 ? CompositionalLayout::ListCardCornerRadius : 0);
    }
};

// Positive insets shrink the rect, negative ones enlarge it: a width of 100 with left 8 and right
// 8 gives 84, with -8 each gives 116. Nothing is clamped here.
Rect inset(Rect r, const EdgeInsets& i) {
    return {r.minX() + i.left, r.minY() + i.top, r.width() - i.left - i.right, r.height() - i.top - i.bottom};
}

// Tells which axes still depend on a measurement; a size with no estimated dimension is Fixed and
// is never looked up among the measured ones.
ElementSizing sizingOf(const LayoutSize& size) {
    bool w = size.width.isEstimated(), h = size.height.isEstimated();
    if (w && h) return ElementSizing::Both;
    if (w) return ElementSizing::Width;
    if (h) return ElementSizing::Height;
    return ElementSizing::Fixed;
}

}  // namespace

// Places the items of one section group by group.
struct CompositionalLayout::Placer {
    // One Placer serves a whole section and writes straight into its Prepared, whose items and
    // sizing must already hold `count` entries.
    const CompositionalLayout& layout;
    std::size_t section;
    std::size_t count;
    Prepared& out;
    // The row of the next item to place. Nested groups share it, so items are numbered depth first
    // through the group tree.
    std::size_t next = 0;

    // An item's size: the estimate replaced by what was measured.
    Size itemSize(const LayoutItem& item, double width, double height, ElementSizing& sizing) const {
        Size size{width, height};
        sizing = sizingOf(item.size);
        if (sizing == ElementSizing::Fixed) return size;
        // The lookup uses `next` as the row, so this has to run before place() advances it.
        if (auto measured = layout.measuredSize(ElementCategory::Cell, "", {section, next})) {
            // The measured size is of the item's frame inside its insets.
            Size m{measured->width + item.contentInsets.left + item.contentInsets.right,
                   measured->height + item.contentInsets.top + item.contentInsets.bottom};
            // Only the estimated axes take the measurement; a fixed or fractional one keeps its
            // resolved length. With insets of 8 left and right, a measured width of 84 becomes 100
            // here, and place() insets it back to 84.
            if (item.size.width.isEstimated()) size.width = m.width;
            if (item.size.height.isEstimated()) size.height = m.height;
            // With the measurement in hand the item counts as settled, and its attributes no
            // longer report an estimated axis.
            sizing = ElementSizing::Fixed;
        }
        return size;
    }

    // Lays the group out with its top-left at `origin` inside a container of `container`; answers
    // its size (an estimated length grows to what its items take).
    Size place(const LayoutGroup& group, Point origin, Size container) {
        double gw = group.size.width.resolve(container.width, container.height);
        double gh = group.size.height.resolve(container.width, container.height);
        const auto& ci = group.contentInsets;
        double innerW = std::max(0.0, gw - ci.left - ci.right), innerH = std::max(0.0, gh - ci.top - ci.bottom);
        bool across = group.axis == LayoutGroup::Axis::Horizontal;
        // With a count, the first subitem is repeated that many times and the others are ignored;
        // without one, each subitem is used once in order.
        std::size_t n = group.count ? *group.count : group.subitems.size();
        // Keeps the loop from indexing an empty list. The group then places nothing, which the
        // callers take as their sign to stop.
        if (group.subitems.empty()) n = 0;
        double shared = 0;
        if (group.count && n > 0) {
            double room = across ? innerW : innerH;
            // Equal shares of the inner length after the gaps: 320 across 3 items with a spacing
            // of 10 gives (320 - 20) / 3 = 100 each.
            shared = (room - group.interItemSpacing * double(n - 1)) / double(n);
        }
        double at = across ? origin.x + ci.left : origin.y + ci.top;
        double thickness = 0, used = 0;
        // Running out of items ends the group early, so the last group of a section may be partly
        // filled; `used` then covers just what was placed.
        for (std::size_t k = 0; k < n && next < count; ++k) {
            const auto& element = group.subitems[group.count ? 0 : k];
            if (k > 0) at += group.interItemSpacing, used += group.interItemSpacing;
            Size size;
            if (auto* item = std::get_if<LayoutItem>(&element)) {
                double w = item->size.width.resolve(innerW, innerH), h = item->size.height.resolve(innerW, innerH);
                // The share overrides the subitem's own length along the axis. If that dimension
                // is estimated, a measurement still wins over the share in itemSize.
                if (group.count) (across ? w : h) = shared;
                ElementSizing sizing;
                size = itemSize(*item, w, h, sizing);
                Rect frame = across ? Rect{at, origin.y + ci.top, size.width, size.height}
                                    : Rect{origin.x + ci.left, at, size.width, size.height};
                // The insets come off the stored frame only. The group advances by the full size,
                // so they act as empty room around the item.
                out.items[next] = inset(frame, item->contentInsets);
                out.sizing[next] = sizing;
                ++next;
            } else {
                // A nested group resolves its fractions against this group's inner size, or
                // against its share of it, and carries on from the same `next`.
                const auto& sub = *std::get<std::shared_ptr<const LayoutGroup>>(element);
                Point o = across ? Point{at, origin.y + ci.top} : Point{origin.x + ci.left, at};
                Size inner{innerW, innerH};
                if (group.count) (across ? inner.width : inner.height) = shared;
                size = place(sub, o, inner);
            }
            double length = across ? size.width : size.height;
            at += length, used += length;
            // The largest extent across the axis, which an estimated cross dimension takes as its
            // length.
            thickness = std::max(thickness, across ? size.height : size.width);
        }
        // A resolved length stands even if the items take more or less. An estimated one is
        // replaced in either direction: a vertical group of three 50-high items with spacing 10
        // and insets of 5 has used = 170 and ends up 180 high.
        Size result{gw, gh};
        if (across && group.size.height.isEstimated()) result.height = thickness + ci.top + ci.bottom;
        if (!across && group.size.height.isEstimated()) result.height = used + ci.top + ci.bottom;
        if (!across && group.size.width.isEstimated()) result.width = thickness + ci.left + ci.right;
        if (across && group.size.width.isEstimated()) result.width = used + ci.left + ci.right;
        return result;
    }
};

CompositionalLayout::CompositionalLayout(LayoutSection section, CompositionalConfiguration configuration)
    : section_(std::move(section)), configuration_(configuration) {
    // Either constructor can end up with list sections, so both register the card view that their
    // decorations ask for.
    registerDecorationView<ListCardView>(ListCardKind);
}

CompositionalLayout::CompositionalLayout(SectionProvider provider, CompositionalConfiguration configuration)
    : provider_(std::move(provider)), configuration_(configuration) {
    registerDecorationView<ListCardView>(ListCardKind);
}

std::shared_ptr<CompositionalLayout> CompositionalLayout::list(ListConfiguration configuration) {
    auto layout = std::make_shared<CompositionalLayout>(
        [configuration](std::size_t, const LayoutEnvironment& environment) -> std::optional<LayoutSection> {
            // The section index is ignored, so each section of the grid gets the same list
            // description.
            return LayoutSection::makeList(configuration, environment);
        });
    layout->listAppearance_ = configuration.appearance;
    return layout;
}

std::optional<Color> CompositionalLayout::gridBackgroundColor() const {
    // Only list() sets the appearance. A layout that gets list sections from its own provider
    // answers none here.
    if (!listAppearance_) return std::nullopt;
    return *listAppearance_ == ListConfiguration::Appearance::Plain ? SystemColor::systemBackground()
                                                                    : SystemColor::systemGroupedBackground();
}

LayoutSection LayoutSection::makeList(ListConfiguration configuration, const LayoutEnvironment&) {
    // Only marks the section as a list; the rows are worked out in prepareSection, which ignores
    // the group and insets of such a section.
    LayoutSection section;
    section.list = std::move(configuration);
    return section;
}

const std::optional<LayoutSection>& CompositionalLayout::preparedSection(std::size_t section) const {
    // A static empty value lets an out-of-range index be answered by reference. References into
    // sections_ itself last only until the next prepareLayout.
    static const std::optional<LayoutSection> none;
    return section < sections_.size() ? sections_[section].section : none;
}

void CompositionalLayout::prepareLayout() {
    Rect bounds = hostBounds();
    EdgeInsets insets = hostInsets();
    // Sections are laid out against the visible size less the insets, clamped at zero so that
    // large insets can't yield a negative container.
    LayoutEnvironment environment{{std::max(0.0, bounds.width() - insets.left - insets.right),
                                   std::max(0.0, bounds.height() - insets.top - insets.bottom)},
                                  hostTraits()};
    // Everything from the previous pass is dropped, so frames never mix old and new section
    // counts.
    sections_.assign(sectionCount(), {});
    double along = 0;
    bool any = false;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        auto& prepared = sections_[s];
        // A provider takes precedence over the fixed section and may answer none, which leaves
        // that section without any length.
        prepared.section = provider_ ? provider_(s, environment) : section_;
        // Spacing goes in only between sections that are present. With spacing 20 and the middle
        // one of three absent, the two others are 20 apart, not 40.
        if (prepared.section && any) along += configuration_.interSectionSpacing;
        prepareSection(s, prepared, along, environment);
        any = any || prepared.section.has_value();
    }
    // The scrolling direction takes the accumulated length; the other one is exactly the
    // container's, so the content doesn't scroll that way.
    contentSize_ = vertical() ? Size{environment.containerSize.width, along} : Size{along, environment.containerSize.height};
}

// `along` is the running edge: it comes in as this section's start and leaves as its end, ready
// for the next one.
void CompositionalLayout::prepareSection(std::size_t s, Prepared& p, double& along, const LayoutEnvironment& environment) {
    std::size_t count = itemCount(s);
    p.items.assign(count, {});
    p.sizing.assign(count, ElementSizing::Fixed);
    p.start = along;
    // An absent section still keeps one default frame per item, so its index paths stay in range,
    // but it has no spans and so adds no cells to a rect query.
    if (!p.section) {
        p.end = along;
        return;
    }
    const LayoutSection& section = *p.section;
    double W = environment.containerSize.width, H = environment.containerSize.height;
    bool stack = vertical();
    // In a vertical layout a section fills the width from `along` down; in a horizontal one it
    // fills the height from `along` sideways.
    double x0 = stack ? 0 : along, y0 = stack ? along : 0;
    const EdgeInsets& ci = section.contentInsets;
    double contentW = std::max(0.0, W - ci.left - ci.right);
    Placer placer{*this, s, count, p};

    // Records one header or footer and returns its height before insets. Its insets therefore move
    // the drawn frame without changing the room taken below it.
    auto boundary = [&](const BoundarySupplementaryItem& b, double x, double y, double width) {
        double w = b.size.width.resolve(width, H), h = b.size.height.resolve(width, H);
        ElementSizing sizing = sizingOf(b.size);
        if (sizing != ElementSizing::Fixed)
            if (auto m = measuredSize(ElementCategory::SupplementaryView, b.elementKind, {s, 0})) {
                // The measurement is of the inset frame, so the insets go back on before they are
                // taken off again below.
                if (b.size.width.isEstimated()) w = m->width + b.contentInsets.left + b.contentInsets.right;
                if (b.size.height.isEstimated()) h = m->height + b.contentInsets.top + b.contentInsets.bottom;
                sizing = ElementSizing::Fixed;
            }
        using A = BoundarySupplementaryItem::Alignment;
        // Only the trailing alignments move: an 80-wide view in a width of 320 shifts right by
        // 240. The plain and leading ones start at x.
        if (b.alignment == A::TopTrailing || b.alignment == A::BottomTrailing) x += width - w;
        p.boundaries.push_back({b.elementKind, inset({x, y, w, h}, b.contentInsets), sizing, b.zIndex});
        return h;
    };

    double y = y0;
    if (section.list) {
        // A list section: full-width rows that size themselves.
        const auto& list = *section.list;
        bool grouped = list.appearance != ListConfiguration::Appearance::Plain;
        double left = list.appearance == ListConfiguration::Appearance::InsetGrouped ? ListCardInset : 0;
        double width = std::max(0.0, W - 2 * left);
        double estimate = grouped ? listGroupedHeaderEstimate : listPlainHeaderEstimate;
        if (list.headerMode == ListConfiguration::HeaderMode::Supplementary)
            y += boundary({{LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(estimate)},
                           GridView::ElementKindSectionHeader, BoundarySupplementaryItem::Alignment::Top, {}, 1},
                          left, y, width);
        else if (grouped)
            y += listGroupedSpacing;
        // Taken after the header so that the card below covers the rows alone.
        double rowsTop = y;
        for (std::size_t i = 0; i < count; ++i) {
            double h = listRowEstimate;
            p.sizing[i] = ElementSizing::Height;
            if (auto m = measuredSize(ElementCategory::Cell, "", {s, i})) h = m->height, p.sizing[i] = ElementSizing::Fixed;
            p.items[i] = {left, y, width, h};
            // Each row is a span of its own, which lets a rect query find the first visible row by
            // binary search.
            p.spans.push_back({y, y + h, i, 1});
            y += h;
        }
        // An empty section gets no card. The negative z index puts it behind the rows.
        if (grouped && count > 0) p.decorations.push_back({ListCardKind, {left, rowsTop, width, y - rowsTop}, -1});
        if (list.footerMode == ListConfiguration::FooterMode::Supplementary)
            y += boundary({{LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(estimate)},
                           GridView::ElementKindSectionFooter, BoundarySupplementaryItem::Alignment::Bottom, {}, 1},
                          left, y, width);
        else if (grouped)
            y += listGroupedSpacing;
        p.end = y;
        along = y;
        return;
    }

    // Headers: side by side at the top, taking the tallest's room.
    double top = 0;
    for (auto& b : section.boundarySupplementaryItems)
        if (b.isTop()) top = std::max(top, boundary(b, x0 + ci.left, y, contentW));
    // The section's top inset lies between the headers and the content, not above the headers.
    y += top + ci.top;
    // A horizontal layout always runs its groups sideways; a vertical one does so only when the
    // section scrolls orthogonally. Only the latter is a shelf with an offset of its own, hence
    // `orthogonal`.
    bool shelf = !stack || section.orthogonalScrolling != LayoutSection::OrthogonalScrolling::None;
    p.orthogonal = stack && shelf;
    // In a vertical layout fractional heights refer to the whole container height; in a horizontal
    // one, to what the insets and headers leave.
    Size container{contentW, stack ? H : H - ci.top - ci.bottom - top};
    if (shelf) {
        // Groups one after another sideways.
        double x = (stack ? 0 : x0) + ci.left, tallest = 0;
        bool firstGroup = true;
        while (placer.next < count) {
            if (!firstGroup) x += section.interGroupSpacing;
            firstGroup = false;
            std::size_t first = placer.next;
            Size g = placer.place(section.group, {x, y}, container);
            // Without this check a group that takes no items would keep the loop running forever.
            if (placer.next == first) break;  // a group that holds nothing
            // Positions are those of the unscrolled shelf. Three 200-wide groups with spacing 10
            // and a leading inset of 16 start at 16, 226 and 436.
            p.spans.push_back({x, x + g.width, first, placer.next - first});
            x += g.width;
            tallest = std::max(tallest, g.height);
        }
        // The full-width strip the shelf occupies, as high as its tallest group.
        p.band = {0, y, W, tallest};
        // The scrollable width including both side insets; the three groups above with 16 on each
        // side give 652. In a horizontal layout x began at x0, so this is the section's far edge
        // instead.
        p.shelfWidth = x + ci.right;
        y += tallest;
    } else {
        bool firstGroup = true;
        while (placer.next < count) {
            if (!firstGroup) y += section.interGroupSpacing;
            firstGroup = false;
            std::size_t first = placer.next;
            Size g = placer.place(section.group, {x0 + ci.left, y}, container);
            if (placer.next == first) break;
            p.spans.push_back({y, y + g.height, first, placer.next - first});
            y += g.height;
        }
    }
    y += ci.bottom;
    double bottom = 0;
    // Footers mirror the headers: side by side below the bottom inset, taking the tallest's room.
    for (auto& b : section.boundarySupplementaryItems)
        if (!b.isTop()) bottom = std::max(bottom, boundary(b, x0 + ci.left, y, contentW));
    y += bottom;
    double end = stack ? y : std::max(x0, p.shelfWidth);
    // Decorations start from the whole section, headers, footers and insets included, but without
    // the spacing between sections.
    Rect frame = stack ? Rect{0, along, W, y - along} : Rect{along, 0, end - along, H};
    for (auto& d : section.decorationItems) p.decorations.push_back({d.elementKind, inset(frame, d.contentInsets), d.zIndex});
    p.end = stack ? y : end;
    along = p.end;
}

std::shared_ptr<LayoutAttributes> CompositionalLayout::itemAttributes(std::size_t s, std::size_t i) const {
    auto& p = sections_[s];
    std::shared_ptr<LayoutAttributes> a;
    if (p.section && p.section->list) {
        // List rows need the richer attributes type, which is built directly here, so element and
        // index path are set by hand below.
        auto list = std::make_shared<ListLayoutAttributes>();
        const auto& configuration = *p.section->list;
        list->appearance = configuration.appearance;
        list->first = i == 0;
        list->last = i + 1 == p.items.size();
        list->showsSeparators = configuration.showsSeparators;
        ListSeparatorConfiguration separator;
        // The default shows a separator below each row of a plain list, but not below the last row
        // of a grouped one: of three grouped rows, 0 and 1 have it.
        separator.bottomVisible = configuration.showsSeparators && (configuration.appearance == ListConfiguration::Appearance::Plain || !list->last);
        // The handler receives that default and its answer replaces it entirely, so it can also
        // show a separator that the configuration turned off.
        if (configuration.itemSeparatorHandler) separator = configuration.itemSeparatorHandler({s, i}, separator);
        list->separator = separator;
        list->rowBackground = configuration.backgroundColor;
        list->setElement(ElementCategory::Cell, "");
        list->setIndexPath({s, i});
        a = list;
    } else {
        a = makeAttributes(ElementCategory::Cell, "", {s, i});
    }
    Rect f = p.items[i];
    // Turns the unscrolled position into the one in the grid: an item at 416 on a shelf scrolled
    // by 400 appears at 16.
    if (p.orthogonal) f = f.offsetBy(-orthogonalOffset(s), 0);
    a->setFrame(f);
    a->setSizing(p.sizing[i]);
    return a;
}

std::vector<std::shared_ptr<LayoutAttributes>> CompositionalLayout::layoutAttributesForElementsInRect(const Rect& rect) {
    std::vector<std::shared_ptr<LayoutAttributes>> out;
    bool stack = vertical();
    double from = stack ? rect.minY() : rect.minX(), to = stack ? rect.maxY() : rect.maxX();
    // Skips the sections that end before the rect. The search relies on the ends never decreasing
    // from one section to the next.
    auto first = std::lower_bound(sections_.begin(), sections_.end(), from,
                                  [](const Prepared& p, double at) { return p.end < at; });
    for (auto it = first; it != sections_.end() && it->start <= to; ++it) {
        std::size_t s = std::size_t(it - sections_.begin());
        auto& p = *it;
        for (std::size_t d = 0; d < p.decorations.size(); ++d)
            if (p.decorations[d].frame.intersects(rect)) {
                // The row of a decoration's path is its position in the section's list, which
                // layoutAttributesForDecorationView uses to find it again.
                auto a = makeAttributes(ElementCategory::DecorationView, p.decorations[d].kind, {s, d});
                a->setFrame(p.decorations[d].frame);
                a->setZIndex(p.decorations[d].zIndex);
                out.push_back(a);
            }
        for (std::size_t b = 0; b < p.boundaries.size(); ++b)
            if (p.boundaries[b].frame.intersects(rect))
                out.push_back(layoutAttributesForSupplementaryView(p.boundaries[b].kind, {s, 0}));
        // Spans run along the direction the items follow: down, or sideways on a shelf.
        double offset = p.orthogonal ? orthogonalOffset(s) : 0;
        bool sideways = p.orthogonal || !stack;
        // The rect is moved into the shelf's unscrolled coordinates: with an offset of 400, a rect
        // from 0 to 320 looks for spans between 400 and 720.
        double lo = sideways ? rect.minX() + offset : rect.minY();
        double hi = sideways ? rect.maxX() + offset : rect.maxY();
        // The span search on a shelf compares only sideways positions, so the vertical test is
        // made here. Headers and decorations have been added by now and are not skipped.
        if (p.orthogonal && !p.band.intersects(rect)) continue;
        auto span = std::lower_bound(p.spans.begin(), p.spans.end(), lo, [](const Span& sp, double at) { return sp.end < at; });
        for (; span != p.spans.end() && span->start <= hi; ++span)
            for (std::size_t i = span->first; i < span->first + span->count; ++i) {
                auto a = itemAttributes(s, i);
                // A span covers a whole group, whose items may lie partly outside the rect, so
                // each is tested by its shifted frame.
                if (a->frame().intersects(rect)) out.push_back(a);
            }
    }
    return out;
}

std::shared_ptr<LayoutAttributes> CompositionalLayout::layoutAttributesForItem(const IndexPath& path) {
    if (path.section >= sections_.size() || path.row >= sections_[path.section].items.size()) return nullptr;
    return itemAttributes(path.section, path.row);
}

std::shared_ptr<LayoutAttributes> CompositionalLayout::layoutAttributesForSupplementaryView(const std::string& kind,
                                                                                           const IndexPath& path) {
    if (path.section >= sections_.size()) return nullptr;
    // The kind alone decides, and the first match is answered; the path's row is ignored, and the
    // attributes carry row 0.
    for (auto& b : sections_[path.section].boundaries)
        if (b.kind == kind) {
            auto a = makeAttributes(ElementCategory::SupplementaryView, kind, {path.section, 0});
            a->setFrame(b.frame);
            a->setSizing(b.sizing);
            a->setZIndex(b.zIndex);
            return a;
        }
    return nullptr;
}

std::shared_ptr<LayoutAttributes> CompositionalLayout::layoutAttributesForDecorationView(const std::string& kind,
                                                                                        const IndexPath& path) {
    if (path.section >= sections_.size() || path.row >= sections_[path.section].decorations.size()) return nullptr;
    auto& d = sections_[path.section].decorations[path.row];
    // The row must name a decoration of the asked kind; a mismatch answers nothing rather than
    // another kind's frame.
    if (d.kind != kind) return nullptr;
    auto a = makeAttributes(ElementCategory::DecorationView, kind, path);
    a->setFrame(d.frame);
    a->setZIndex(d.zIndex);
    return a;
}

std::vector<GridLayout::OrthogonalBand> CompositionalLayout::orthogonalBands() const {
    std::vector<OrthogonalBand> bands;
    for (std::size_t s = 0; s < sections_.size(); ++s)
        if (sections_[s].orthogonal && !sections_[s].items.empty()) {
            OrthogonalBand band{s, sections_[s].band, sections_[s].shelfWidth};
            auto& section = sections_[s].section;
            // Each group's leading edge at the section's leading inset.
            if (section && section->orthogonalScrolling == LayoutSection::OrthogonalScrolling::ContinuousGroupLeadingBoundary)
                for (auto& span : sections_[s].spans) band.restingOffsets.push_back(std::max(0.0, span.start - section->contentInsets.left));
            bands.push_back(std::move(band));
        }
    return bands;
}

std::shared_ptr<SwipeActionsConfiguration> CompositionalLayout::swipeActionsForItem(const IndexPath& path, SwipeEdge edge) {
    if (path.section >= sections_.size()) return nullptr;
    auto& section = sections_[path.section].section;
    // Only list sections carry swipe providers; elsewhere, or without a provider for that edge,
    // the answer is null.
    if (!section || !section->list) return nullptr;
    auto& provider = edge == SwipeEdge::Leading ? section->list->leadingSwipeActionsProvider : section->list->trailingSwipeActionsProvider;
    return provider ? provider(path) : nullptr;
}

}  // namespace platform
