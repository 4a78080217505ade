// Scroll views, lazy grids, geometry readers, and the rows of lists and forms.
#include "Platform/ui/declarative/Containers.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/declarative/HostView.hpp"
#include "Platform/ui/declarative/Shape.hpp"
#include "Platform/ui/declarative/Stacks.hpp"
#include "Platform/ui/declarative/Text.hpp"
#include "Platform/ui/declarative/internal/Elements.hpp"
#include "Platform/ui/declarative/internal/Graph.hpp"
#include "Platform/ui/declarative/internal/StackLayout.hpp"
#include "Platform/ui/layout/ScrollView.hpp"

namespace platform::declarative {

namespace detail {
namespace {

// ---- Scroll views.

class ScrollData final : public NodeData {
public:
    const void* kind() const override { return kindTag<ScrollData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    Axis axis = Axis::Vertical;
    bool indicators = true;
};

// Measures the content with the scroll axis left open, then sizes the scroll view's content area
// and places the child in the scroll view's own coordinates.
class ScrollElement final : public SingleChildElement {
public:
    std::shared_ptr<View> ownView() const override { return view_; }

private:
    void apply(const Node& node) override {
        const auto& data = dataOf<ScrollData>(node);
        if (!view_) {
            view_ = std::make_shared<ScrollView>();
            // Our layout places the content; the safe area is already outside it.
            view_->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        }
        // The axis decides both the offer to the content and the size reported, so a layout made
        // for the other axis cannot be kept.
        if (data.axis != axis_) invalidateLayout();
        axis_ = data.axis;
        view_->setShowsVerticalScrollIndicator(data.indicators && axis_ == Axis::Vertical);
        view_->setShowsHorizontalScrollIndicator(data.indicators && axis_ == Axis::Horizontal);
        takeChild(data.content, context_);
    }
    // Along the scroll axis nothing is offered, so the content takes its natural length; across it
    // a bounded offer is passed on and an unbounded one counts as none. A vertical scroll view
    // offered 320 x 600 offers its content 320 and no height.
    Proposal contentOffer(const Proposal& proposal) const {
        if (axis_ == Axis::Vertical) return {bounded(proposal.width) ? proposal.width : std::nullopt, std::nullopt};
        return {std::nullopt, bounded(proposal.height) ? proposal.height : std::nullopt};
    }
    // A vertical scroll view takes what it is offered on both axes. A horizontal one takes the
    // offered width but keeps its content's height: with content of 900 x 80 and an offer of 320 x
    // 600 it is 320 x 80.
    Size sizeFor(const Proposal& proposal) override {
        Size content = child()->measure(contentOffer(proposal));
        if (axis_ == Axis::Vertical) return {proposal.width.value_or(content.width), proposal.height.value_or(content.height)};
        return {proposal.width.value_or(content.width), content.height};
    }
    void place(const Rect& rect, const Placement& placement) override {
        Element::place(rect, placement);
        // Measured again from the final rectangle, which may differ from the proposal sizeFor was
        // asked with.
        Size content = child()->measure(contentOffer({rect.width(), rect.height()}));
        Rect inner{0, 0, content.width, content.height};
        // Content smaller than the view across the scroll axis is centred: 200 wide in 320 starts
        // at 60. Along the scroll axis it starts at 0.
        if (axis_ == Axis::Vertical && content.width < rect.width()) inner.origin.x = (rect.width() - content.width) / 2;
        if (axis_ == Axis::Horizontal && content.height < rect.height()) inner.origin.y = (rect.height() - content.height) / 2;
        // The content area is never smaller than the view. With a 320 x 600 view and content of
        // 200 x 900 placed at x = 60, it is 320 x 900.
        view_->setContentSize({std::max(rect.width(), inner.maxX()), std::max(rect.height(), inner.maxY())});
        child()->place(inner, inside(rect, placement));
    }
    std::shared_ptr<ScrollView> view_;
    Axis axis_ = Axis::Vertical;
};

std::unique_ptr<Element> ScrollData::makeElement() const { return std::make_unique<ScrollElement>(); }

// ---- Lazy grids (every cell realised).

class GridData final : public NodeData {
public:
    const void* kind() const override { return kindTag<GridData>(); }
    std::unique_ptr<Element> makeElement() const override;
    std::vector<GridColumn> columns;
    Node content;
    double rowSpacing = 8;
};

// Has no view of its own: cells are placed from the corner of the grid's rectangle and get the
// caller's placement unchanged. Sizing and placing both go through layOut, so they share one set
// of rules.
class GridElement final : public SingleChildElement {
    void apply(const Node& node) override {
        const auto& data = dataOf<GridData>(node);
        columns_ = data.columns;
        rowSpacing_ = data.rowSpacing;
        invalidateLayout();
        takeChild(data.content, context_);
    }
    // Gathers the cells from the content afresh for each pass; the pointers are not kept between
    // passes and do not own the elements.
    std::vector<Element*> cells() const {
        std::vector<Element*> out;
        if (child()) child()->appendLayoutItems(out);
        return out;
    }
    // Flexible columns share the width equally within their limits; a column held at a limit
    // gives the rest to the others.
    std::vector<double> widths(std::optional<double> available, const std::vector<Element*>& list) const {
        // Needs at least one column, because cells are assigned by `i % n`; layOut returns early
        // without columns.
        std::size_t n = columns_.size();
        std::vector<double> w(n, 0);
        if (!bounded(available)) {
            // Without a bounded width each column is as wide as its widest cell. Cells of 50, 80
            // and 70 in two columns give 70 and 80, before the limits apply.
            for (std::size_t i = 0; i < list.size(); ++i) w[i % n] = std::max(w[i % n], list[i]->measure({}).width);
            // std::clamp requires its lower limit not to exceed the upper one, so a maximum below
            // the minimum is raised to it and the minimum wins.
            for (std::size_t c = 0; c < n; ++c) w[c] = std::clamp(w[c], columns_[c].minimum, std::max(columns_[c].minimum, columns_[c].maximum));
            return w;
        }
        double gaps = 0;
        for (std::size_t c = 0; c + 1 < n; ++c) gaps += columns_[c].spacing;
        // Gaps wider than the offer leave 0 to share, not a negative width.
        double remaining = std::max(0.0, *available - gaps);
        std::vector<bool> fixed(n, false);
        // Example with 300 to share, no gaps and three columns, the first limited to 60: the share
        // is 100, the first column is fixed at 60 and 240 remain; the next round gives the other
        // two 120 each. A round that does not finish fixes at least one column, so n rounds are
        // enough.
        for (std::size_t round = 0; round < n; ++round) {
            std::size_t open = 0;
            double share = remaining;
            for (std::size_t c = 0; c < n; ++c)
                if (!fixed[c]) ++open;
            if (open == 0) break;
            // The share stays the same for the whole round, while `remaining` already falls for
            // the next one.
            share = remaining / double(open);
            bool clamped = false;
            for (std::size_t c = 0; c < n; ++c) {
                if (fixed[c]) continue;
                double upper = std::max(columns_[c].minimum, columns_[c].maximum);
                double v = std::clamp(share, columns_[c].minimum, upper);
                if (v != share) {
                    w[c] = v;
                    fixed[c] = true;
                    remaining -= v;
                    clamped = true;
                }
            }
            if (!clamped) {
                for (std::size_t c = 0; c < n; ++c)
                    if (!fixed[c]) w[c] = share;
                break;
            }
        }
        return w;
    }
    struct Layout {
        std::vector<double> widths, rowHeights;
        Size size;
    };
    Layout layOut(std::optional<double> available) const {
        Layout layout;
        auto list = cells();
        // Leaves before the divisions by the column count; a grid without columns has size zero
        // and places nothing.
        if (columns_.empty()) return layout;
        std::size_t n = columns_.size();
        layout.widths = widths(available, list);
        // Rounds up, so that a partly filled last row counts: 7 cells in 3 columns make (7 + 2) /
        // 3 = 3 rows.
        std::size_t rows = (list.size() + n - 1) / n;
        layout.rowHeights.assign(rows, 0);
        // The widths must be known first, as a cell's height can depend on the width it is
        // offered. The tallest cell sets the row.
        for (std::size_t i = 0; i < list.size(); ++i)
            layout.rowHeights[i / n] = std::max(layout.rowHeights[i / n], list[i]->measure({layout.widths[i % n], std::nullopt}).height);
        // Spacing counts between columns only; the last column's own spacing is not used. Rows
        // follow the same rule.
        for (std::size_t c = 0; c < n; ++c) layout.size.width += layout.widths[c] + (c + 1 < n ? columns_[c].spacing : 0);
        for (std::size_t r = 0; r < rows; ++r) layout.size.height += layout.rowHeights[r] + (r + 1 < rows ? rowSpacing_ : 0);
        return layout;
    }
    Size sizeFor(const Proposal& proposal) override { return layOut(proposal.width).size; }
    void place(const Rect& rect, const Placement& placement) override {
        Element::place(rect, placement);
        auto list = cells();
        if (columns_.empty()) return;
        auto layout = layOut(rect.width());
        std::size_t n = columns_.size();
        // Columns held at their maximum can leave room over, and the grid is then centred: 200 in
        // a rectangle of 300 starts 50 in. Columns forced wider than the rectangle by their
        // minimums stick out equally on both sides.
        double left = rect.minX() + (rect.width() - layout.size.width) / 2;
        double y = rect.minY();
        for (std::size_t r = 0; r < layout.rowHeights.size(); ++r) {
            double x = left;
            // The second condition ends a last row that has fewer cells than columns.
            for (std::size_t c = 0; c < n && r * n + c < list.size(); ++c) {
                Element* cell = list[r * n + c];
                Size size = cell->measure({layout.widths[c], std::nullopt});
                // A cell that wants more than its column is cut to the column's width before it is
                // aligned, so its frame does not reach into the next column.
                size.width = std::min(size.width, layout.widths[c]);
                cell->place(aligned(size, {x, y, layout.widths[c], layout.rowHeights[r]}, columns_[c].alignment), placement);
                x += layout.widths[c] + columns_[c].spacing;
            }
            y += layout.rowHeights[r] + rowSpacing_;
        }
    }
    std::vector<GridColumn> columns_;
    double rowSpacing_ = 8;
};

std::unique_ptr<Element> GridData::makeElement() const { return std::make_unique<GridElement>(); }

// ---- Geometry readers: the content is evaluated at placement, when the size or frame is known.

class GeometryData final : public NodeData {
public:
    const void* kind() const override { return kindTag<GeometryData>(); }
    std::unique_ptr<Element> makeElement() const override;
    std::function<Node(const GeometryProxy&)> content;
};

// The content closure needs a geometry, so it first runs from place, in the middle of layout.
// Until then there is no child, and sizeFor answers from the proposal alone.
class GeometryElement final : public SingleChildElement {
public:
    std::shared_ptr<View> ownView() const override { return view_; }
    // Runs the closure again with the last geometry. Before the first placement there is none, and
    // place will do the evaluation.
    void refresh() override {
        clearDirty();
        if (proxy_) evaluate(*proxy_);
    }

private:
    void apply(const Node&) override {
        if (!view_) view_ = std::make_shared<NodeContainerView>();
        // A new content closure: evaluated with the last geometry, and again when it changes.
        if (proxy_) evaluate(*proxy_);
        invalidateLayout();
    }
    void evaluate(const GeometryProxy& proxy) {
        // Remembered so that place can tell whether the geometry changed. Callers may pass
        // `*proxy_` itself, which makes this a harmless self-assignment.
        proxy_ = proxy;
        Node content;
        {
            // Values the closure reads are recorded for this element, so a change to one of them
            // refreshes the reader and not the body around it. The scope closes before the child
            // is taken.
            ReadingScope reading(this);
            content = dataOf<GeometryData>(node_).content(proxy);
            Graph::countEvaluation();
        }
        // An empty scope while the child is built, so that reads made there are not counted as
        // reads of this closure or of an outer one.
        ReadingScope none(nullptr);
        takeChild(content, context_);
    }
    // All that is offered (0 where unspecified).
    Size sizeFor(const Proposal& proposal) override { return {proposal.width.value_or(0), proposal.height.value_or(0)}; }
    void place(const Rect& rect, const Placement& placement) override {
        Element::place(rect, placement);
        Rect inHost = rectInHost(rect, placement);
        Rect inWindow = inHost;
        // A null target asks for window coordinates. Without a host the position stays in host
        // coordinates.
        if (context_.host) inWindow = context_.host->convertRect(inHost, nullptr);
        GeometryProxy proxy{rect.width(), rect.height(), inWindow.minX(), inWindow.minY()};
        // The closure runs again only when the size or the position in the window differs, or no
        // child exists yet; a repeated layout with the same geometry reuses the child.
        if (!proxy_ || !(*proxy_ == proxy) || !child()) {
            evaluate(proxy);
            // The evaluation may just have brought in other views, so they are synced before the
            // child is placed.
            syncChildViews();
        }
        // The child keeps its measured size and sits at the top leading corner; it is not
        // stretched to fill the reader.
        Size size = child()->measure({rect.width(), rect.height()});
        child()->place(aligned(size, {0, 0, rect.width(), rect.height()}, Alignment::topLeading()), inside(rect, placement));
    }
    std::shared_ptr<NodeContainerView> view_;
    std::optional<GeometryProxy> proxy_;
};

std::unique_ptr<Element> GeometryData::makeElement() const { return std::make_unique<GeometryElement>(); }

// ---- The rows of lists and forms: one under another, each inset and at least 44 points tall,
// with a hairline between two (our values).

constexpr double RowInset = 16, RowVerticalInset = 11, RowMinHeight = 44;

class RowsData final : public NodeData {
public:
    const void* kind() const override { return kindTag<RowsData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    Color background;
};

// Sizing and placing take each row's height from rowHeight, so at the same width the total
// reported matches the rows laid out.
class RowsElement final : public SingleChildElement {
public:
    std::shared_ptr<View> ownView() const override { return view_; }

private:
    void apply(const Node& node) override {
        const auto& data = dataOf<RowsData>(node);
        if (!view_) view_ = std::make_shared<NodeContainerView>();
        view_->setBackgroundColor(data.background);
        takeChild(data.content, context_);
    }
    std::vector<Element*> rows() const {
        std::vector<Element*> out;
        if (child()) child()->appendLayoutItems(out);
        return out;
    }
    // Content 20 points tall gives 20 + 22 = 42 and is raised to 44; 30 gives 52. In a width of
    // 320 the content is offered 288, and never less than 0.
    double rowHeight(Element* row, double width) {
        double h = row->measure({std::max(0.0, width - 2 * RowInset), std::nullopt}).height + 2 * RowVerticalInset;
        return std::max(h, RowMinHeight);
    }
    Size sizeFor(const Proposal& proposal) override {
        auto list = rows();
        // A bounded width is taken whole, even if the rows need less. Otherwise the widest row and
        // its two insets decide.
        double width = bounded(proposal.width) ? *proposal.width : 0;
        if (!bounded(proposal.width))
            for (auto* row : list) width = std::max(width, row->measure({}).width + 2 * RowInset);
        double height = 0;
        for (auto* row : list) height += rowHeight(row, width);
        return {width, height};
    }
    void place(const Rect& rect, const Placement& placement) override {
        Element::place(rect, placement);
        auto list = rows();
        double y = 0, width = rect.width();
        Placement inner = inside(rect, placement);
        // n rows need n - 1 lines. Adding 1 on the left avoids subtracting from an unsigned size,
        // which would wrap round for an empty list.
        while (separators_.size() + 1 < list.size()) {
            auto line = std::make_shared<NodeContainerView>();
            line->setBackgroundColor(SystemColor::separator());
            separators_.push_back(line);
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            double h = rowHeight(list[i], width);
            Size size = list[i]->measure({std::max(0.0, width - 2 * RowInset), std::nullopt});
            // Centres the content in its row: 20 points in a row of 44 start 12 down. Narrower
            // content stays at the leading inset.
            list[i]->place({RowInset, y + (h - size.height) / 2, std::min(size.width, width - 2 * RowInset), size.height}, inner);
            y += h;
            // The line takes the last half point of the row above, so it adds no height. It starts
            // at the inset and runs to the far edge: x = 16 and 304 wide in a width of 320.
            if (i + 1 < list.size()) separators_[i]->setFrame({RowInset, y - 0.5, width - RowInset, 0.5});
        }
        // Lines left over after rows went away are taken off the view but kept for reuse. A line
        // already in the view is not added a second time.
        for (std::size_t i = 0; i < separators_.size(); ++i) {
            bool used = i + 1 < list.size();
            if (used && separators_[i]->superview().get() != view_.get()) view_->addSubview(separators_[i]);
            if (!used) separators_[i]->removeFromSuperview();
        }
    }
    std::shared_ptr<NodeContainerView> view_;
    std::vector<std::shared_ptr<NodeContainerView>> separators_;
};

std::unique_ptr<Element> RowsData::makeElement() const { return std::make_unique<RowsElement>(); }

Node rows(Node content, Color background) {
    auto data = std::make_shared<RowsData>();
    data->content = std::move(content);
    data->background = background;
    return Node(std::move(data));
}

}  // namespace
}  // namespace detail

Node Scroll(Axis axis, Node content, bool showsIndicators) {
    auto data = std::make_shared<detail::ScrollData>();
    data->content = std::move(content);
    data->axis = axis;
    data->indicators = showsIndicators;
    return Node(std::move(data));
}

Node Grid(std::vector<GridColumn> columns, Node content, double rowSpacing) {
    auto data = std::make_shared<detail::GridData>();
    data->columns = std::move(columns);
    data->content = std::move(content);
    data->rowSpacing = rowSpacing;
    return Node(std::move(data));
}

// Stores the closure without calling it; the element calls it once it has been given a rectangle.
Node Geometry(std::function<Node(const GeometryProxy&)> content) {
    auto data = std::make_shared<detail::GeometryData>();
    data->content = std::move(content);
    return Node(std::move(data));
}

Node List(Node content) {
    // The unbounded maximum width lets the rows spread over the whole scroll view instead of
    // hugging their content; top alignment keeps a short list at the top.
    return Scroll(Axis::Vertical, detail::rows(std::move(content), SystemColor::systemBackground()).frame(FrameLimits{.maxWidth = detail::Unbounded, .alignment = Alignment::top()}))
        .background(SystemColor::systemBackground(), Edges::all());
}

// Unlike List, does not make rows of its content: insets, minimum heights and separators come from
// each Section, so content put straight into a form gets none of them.
Node Form(Node content) {
    return Scroll(Axis::Vertical, Column({std::move(content)}, {.spacing = 0}).frame(FrameLimits{.maxWidth = detail::Unbounded, .alignment = Alignment::top()}))
        .background(SystemColor::systemGroupedBackground(), Edges::all());
}

// Stacks header, rows and footer without spacing, so the gaps come from the insets of the parts. A
// header or footer that is present but empty still gets its caption.
Node Section(std::optional<std::string> header, Node content, std::optional<std::string> footer) {
    std::vector<Node> parts;
    auto caption = [](std::string text, EdgeInsets insets) {
        return Text(std::move(text)).font(TextStyle::Footnote).foregroundColor(SystemColor::secondaryLabel())
            .frame(FrameLimits{.maxWidth = detail::Unbounded, .alignment = Alignment::leading()}).padding(insets);
    };
    if (header) {
        // The side inset of 32 is the card's padding of 16 plus the row inset of 16, which lines
        // the caption up with the row content.
        parts.push_back(caption(Text::uppercased(*header), EdgeInsets{24, 32, 6, 32}));
    } else {
        // Keeps the same 24 points above the card that a header's top inset gives, so sections
        // without a header stay apart too.
        parts.push_back(Spacer().frame(std::nullopt, 24));
    }
    // The order matters: clipping comes first, so the corners are cut from the coloured card and
    // the side margin stays outside it.
    parts.push_back(detail::rows(std::move(content), SystemColor::secondarySystemGroupedBackground())
                        .clipShape(Shape::roundedRectangle(10))
                        .padding(Edges::horizontal(), 16));
    if (footer) parts.push_back(caption(*footer, EdgeInsets{6, 32, 0, 32}));
    return Column(std::move(parts), {.alignment = HorizontalAlignment::Leading, .spacing = 0});
}

}  // namespace platform::declarative
