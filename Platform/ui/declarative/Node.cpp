// Nodes and the elements of custom views, empty nodes and the layout and style modifiers.
#include "Platform/ui/declarative/Node.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/declarative/Controls.hpp"
#include "Platform/ui/declarative/Shape.hpp"
#include "Platform/ui/declarative/internal/Elements.hpp"
#include "Platform/ui/declarative/internal/Graph.hpp"

namespace platform::declarative {

namespace detail {

NodeContainerView::NodeContainerView() = default;

// A hit on the container itself counts as no hit, so touches on the gaps between its subviews can
// go to what lies behind it. Hits on the subviews pass unchanged.
std::shared_ptr<View> NodeContainerView::hitTest(Point point, const Event* event) {
    auto hit = View::hitTest(point, event);
    return hit.get() == this ? nullptr : hit;
}

// An element with a view of its own starts a new coordinate space: the child gets a rect at 0, 0
// and a placement converted by inside(). Without a view the child is placed in the same
// coordinates as this element, so rect and placement go on as they are.
void SingleChildElement::place(const Rect& rect, const Placement& placement) {
    Element::place(rect, placement);
    auto* c = child();
    if (!c) return;
    if (ownView()) c->place({0, 0, rect.width(), rect.height()}, inside(rect, placement));
    else c->place(rect, placement);
}

// Neither clips nor shrinks. In a rect from x 10 with width 100, a content 60 wide starts at 10
// (leading), 30 (centre) or 50 (trailing). A centred content 140 wide starts at -10 and stands out
// by 20 on both sides.
Rect aligned(Size size, const Rect& rect, Alignment alignment) {
    double x = rect.minX(), y = rect.minY();
    switch (alignment.horizontal) {
        case HorizontalAlignment::Leading: break;
        case HorizontalAlignment::Center: x += (rect.width() - size.width) / 2; break;
        case HorizontalAlignment::Trailing: x += rect.width() - size.width; break;
    }
    switch (alignment.vertical) {
        case VerticalAlignment::Top: break;
        case VerticalAlignment::Center: y += (rect.height() - size.height) / 2; break;
        case VerticalAlignment::Bottom: y += rect.height() - size.height; break;
    }
    return {x, y, size.width, size.height};
}

namespace {

// ---- Nothing.

class EmptyData final : public NodeData {
public:
    const void* kind() const override { return kindTag<EmptyData>(); }
    std::unique_ptr<Element> makeElement() const override;
};

class EmptyElement final : public Element {
    void apply(const Node&) override {}
    Size sizeFor(const Proposal&) override { return {}; }
};

std::unique_ptr<Element> EmptyData::makeElement() const { return std::make_unique<EmptyElement>(); }

const std::shared_ptr<const NodeData>& emptyData() {
    // Made once and never deleted, so default nodes can still be made while other static objects
    // are being destroyed at exit.
    static const auto* data = new std::shared_ptr<const NodeData>(std::make_shared<EmptyData>());
    return *data;
}

// ---- Custom views and modifiers: the stored value, its slots and the last body.

class ViewData final : public NodeData {
public:
    explicit ViewData(std::unique_ptr<ViewBoxBase> box) : box(std::move(box)) {}
    // The kind comes from the boxed value's type, not from ViewData, since all custom views share
    // this class and would otherwise look alike.
    const void* kind() const override { return &box->type(); }
    std::unique_ptr<Element> makeElement() const override;
    std::unique_ptr<ViewBoxBase> box;
};

// Keeps its own copy of the custom view for as long as the element lives. Each new node is
// assigned into that copy and the body is evaluated again; the resulting node becomes the single
// child.
class ViewElement final : public SingleChildElement {
public:
    void apply(const Node& node) override {
        const auto& incoming = *dataOf<ViewData>(node).box;
        if (!stored_) {
            // The scope has to be open while the copy is made, as that is when the two slot lists
            // are filled. The lists hold plain pointers to slots of the stored value, which is why
            // later nodes are assigned into it instead of replacing it.
            AdoptionScope adoption(&environmentSlots_, &objectSlots_);
            stored_ = incoming.copy();
        } else {
            stored_->assign(incoming);
        }
        evaluate();
    }
    // Runs the body again on the stored value with no new node, for a change that came from
    // something the body read.
    void refresh() override { evaluate(); }

private:
    void evaluate() {
        Node body;
        {
            // While this scope is open, this element is the reader. The environment slots are
            // filled before body() runs, because the body may read them, and they take the current
            // context's values at every evaluation. The object slots' signals are tracked even if
            // the body does not touch the objects.
            ReadingScope reading(this);
            for (auto* slot : environmentSlots_) slot->fill(context_.environment);
            for (auto* slot : objectSlots_)
                if (auto* signal = slot->willChangeSignal()) (void)track(*signal);
            body = stored_->body();
            Graph::countEvaluation();
        }
        clearDirty();
        // Ends this element's role as the reader before the child is updated. Otherwise what is
        // read while the content is applied could be put down to this element, and a change there
        // would evaluate this body too.
        ReadingScope none(nullptr);
        takeChild(body, context_);
    }

    std::unique_ptr<ViewBoxBase> stored_;
    std::vector<EnvironmentSlot*> environmentSlots_;
    std::vector<ObjectSlot*> objectSlots_;
};

std::unique_ptr<Element> ViewData::makeElement() const { return std::make_unique<ViewElement>(); }

// ---- Frames.

class FrameData final : public NodeData {
public:
    const void* kind() const override { return kindTag<FrameData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    bool flexible = false;
    std::optional<double> width, height;  // fixed
    FrameLimits limits;                   // flexible
    Alignment alignment;
};

// One dimension of a flexible frame: what the content is offered and how large the frame is.
struct Limits {
    std::optional<double> minimum, maximum;
    // The maximum is applied first and the minimum second. With limits 50 to 200, a proposal of
    // 300 offers 200 and one of 20 offers 50. With no proposal the content is offered the minimum,
    // or nothing if there is none.
    std::optional<double> offer(const std::optional<double>& proposed) const {
        if (!proposed) return minimum;
        double v = *proposed;
        if (maximum) v = std::min(v, *maximum);
        if (minimum) v = std::max(v, *minimum);
        return v;
    }
    // With a maximum and a bounded proposal the frame follows the proposal, whatever the content
    // measures: maximum 200, proposal 120 and content 40 give 120, and an infinite maximum takes
    // the whole proposal. In all other cases it follows the content within the limits: minimum 50
    // alone with content 40 gives 50.
    double size(const std::optional<double>& proposed, double content) const {
        if (proposed && maximum && *proposed < Unbounded) return std::clamp(*proposed, minimum.value_or(0), *maximum);
        double v = content;
        if (maximum) v = std::min(v, *maximum);
        if (minimum) v = std::max(v, *minimum);
        return v;
    }
};

// Logs the first time for the element (`logged`), however often it is evaluated.
Limits limitsOf(std::optional<double> minimum, std::optional<double> maximum, const char* axis, bool& logged) {
    if (minimum && maximum && *minimum > *maximum) {
        if (!logged) {
            logged = true;
            Log::error("ui", std::string("declarative frame: minimum ") + axis + " " + std::to_string(*minimum) +
                                 " above its maximum " + std::to_string(*maximum) + "; the maximum wins");
        }
        // Minimum 200 with maximum 100 becomes 100 for both, a fixed length. The size calculation
        // depends on this, since std::clamp needs a lower bound that is not above the upper one.
        minimum = maximum;
    }
    return {minimum, maximum};
}

class FrameElement final : public SingleChildElement {
    void apply(const Node& node) override {
        const auto& data = dataOf<FrameData>(node);
        if (data.flexible) {
            horizontal_ = limitsOf(data.limits.minWidth, data.limits.maxWidth, "width", logged_);
            vertical_ = limitsOf(data.limits.minHeight, data.limits.maxHeight, "height", logged_);
        } else {
            // A fixed length is a range of one value: width 80 offers the content 80 and makes the
            // frame 80 for any proposal. A length left out has no limits, so the proposal passes
            // through and the frame takes the content's length.
            horizontal_ = {data.width, data.width};
            vertical_ = {data.height, data.height};
        }
        alignment_ = data.flexible ? data.limits.alignment : data.alignment;
        Limits oldH = lastH_, oldV = lastV_;
        lastH_ = horizontal_;
        lastV_ = vertical_;
        // The optionals are compared whole, so a limit that appears or goes away counts as a
        // change as well. Equal limits ask for no new layout here, however often the node is
        // evaluated.
        if (oldH.minimum != horizontal_.minimum || oldH.maximum != horizontal_.maximum || oldV.minimum != vertical_.minimum ||
            oldV.maximum != vertical_.maximum)
            invalidateLayout();
        takeChild(data.content, context_);
    }
    Proposal offer(const Proposal& proposal) const {
        return {horizontal_.offer(proposal.width), vertical_.offer(proposal.height)};
    }
    // The content is measured with the limited offer, but the frame's own size is worked out from
    // the original proposal. Both are needed: the offer alone no longer tells what the parent
    // proposed.
    Size sizeFor(const Proposal& proposal) override {
        Size content = child()->measure(offer(proposal));
        return {horizontal_.size(proposal.width, content.width), vertical_.size(proposal.height, content.height)};
    }
    void place(const Rect& rect, const Placement& placement) override {
        Element::place(rect, placement);
        // Measures again with the final rect as the proposal, since the rect may differ from the
        // size reported earlier. The content keeps its own size and the alignment takes up the
        // difference.
        Size content = child()->measure(offer({rect.width(), rect.height()}));
        child()->place(aligned(content, rect, alignment_), placement);
    }
    Limits horizontal_, vertical_, lastH_, lastV_;
    Alignment alignment_;
    bool logged_ = false;
};

std::unique_ptr<Element> FrameData::makeElement() const { return std::make_unique<FrameElement>(); }

// ---- Padding.

class PaddingData final : public NodeData {
public:
    const void* kind() const override { return kindTag<PaddingData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    EdgeInsets insets;
};

// An open length stays open. A given one stops at zero: 10 less 32 is 0, not -22.
std::optional<double> less(const std::optional<double>& length, double amount) {
    if (!length) return std::nullopt;
    return std::max(0.0, *length - amount);
}

class PaddingElement final : public SingleChildElement {
    void apply(const Node& node) override {
        const auto& data = dataOf<PaddingData>(node);
        if (data.insets != insets_) {
            insets_ = data.insets;
            invalidateLayout();
        }
        takeChild(data.content, context_);
    }
    // With 16 left and right, a proposed width of 100 offers the content 68. If the content then
    // measures 50, the result is 82, so the padding is kept around the content and does not fill
    // the proposal.
    Size sizeFor(const Proposal& proposal) override {
        double h = insets_.left + insets_.right, v = insets_.top + insets_.bottom;
        Size content = child()->measure({less(proposal.width, h), less(proposal.height, v)});
        return {content.width + h, content.height + v};
    }
    void place(const Rect& rect, const Placement& placement) override {
        Element::place(rect, placement);
        // The origin moves by the full inset even when no room is left: a rect 20 wide with 16 on
        // both sides gives an inner rect that starts 16 in and has width 0.
        Rect inner{rect.minX() + insets_.left, rect.minY() + insets_.top,
                   std::max(0.0, rect.width() - insets_.left - insets_.right),
                   std::max(0.0, rect.height() - insets_.top - insets_.bottom)};
        child()->place(inner, placement);
    }
    // No padding of zero or more equals this start value, so the first apply invalidates the
    // layout even for zero insets.
    EdgeInsets insets_{-1, -1, -1, -1};
};

std::unique_ptr<Element> PaddingData::makeElement() const { return std::make_unique<PaddingElement>(); }

// ---- Into the safe area.

class SafeAreaData final : public NodeData {
public:
    const void* kind() const override { return kindTag<SafeAreaData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    Edges edges;
};

class SafeAreaElement final : public SingleChildElement {
    void apply(const Node& node) override {
        const auto& data = dataOf<SafeAreaData>(node);
        edges_ = data.edges;
        takeChild(data.content, context_);
    }
    // The extension happens on placing only. This class adds nothing to the measuring, so the
    // parent is not told of the larger rect, and the element's own rect stays the one it was
    // given.
    void place(const Rect& rect, const Placement& placement) override {
        Element::place(rect, placement);
        child()->place(extendedIntoSafeArea(rect, placement, edges_), placement);
    }
    Edges edges_;
};

std::unique_ptr<Element> SafeAreaData::makeElement() const { return std::make_unique<SafeAreaElement>(); }

// ---- The style the subtree inherits.

class StyleData final : public NodeData {
public:
    const void* kind() const override { return kindTag<StyleData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    std::optional<Color> foreground;
    std::optional<TextStyle> textStyle;
    std::optional<FontWeight> weight;
    std::optional<TextAlignment> multiline;
    std::optional<bool> disabled;
    std::shared_ptr<const ButtonStyle> buttonStyle;
};

class StyleElement final : public SingleChildElement {
    void apply(const Node& node) override {
        const auto& data = dataOf<StyleData>(node);
        // Changes a copy of the context, so the values reach the content but not this element's
        // own context. Fields the node leaves empty pass on what was inherited.
        Context inner = context_;
        if (data.foreground) inner.foreground = data.foreground;
        // A text style also replaces the inherited weight, even with none: font() without a weight
        // drops one set further out. A weight alone leaves the inherited text style in place.
        if (data.textStyle) {
            inner.textStyle = *data.textStyle;
            inner.fontWeight = data.weight;
        } else if (data.weight) {
            inner.fontWeight = data.weight;
        }
        if (data.multiline) inner.multilineAlignment = *data.multiline;
        // Being disabled only adds up on the way down: disabled(false) inside a disabled subtree
        // leaves it disabled.
        if (data.disabled) inner.disabled = inner.disabled || *data.disabled;
        if (data.buttonStyle) inner.buttonStyle = data.buttonStyle;
        takeChild(data.content, inner);
    }
};

std::unique_ptr<Element> StyleData::makeElement() const { return std::make_unique<StyleElement>(); }

// Each style modifier wraps the node once more, so the one applied first lies innermost and its
// value wins for the content. Red followed by blue as foreground colours shows red.
Node styled(const Node& content, const std::function<void(StyleData&)>& fill) {
    auto data = std::make_shared<StyleData>();
    fill(*data);
    return wrap(content, std::move(data));
}

}  // namespace

// Works in the host's coordinates, because the safe rect and the bounds are given in them, and
// converts back to the parent's at the end. Only a chosen edge that reaches the safe area's edge
// is moved. With the safe area from y 47 and the host from 0, a rect from 47 to 100 grows to 0 to
// 100, while one that starts at 60 stays.
Rect extendedIntoSafeArea(const Rect& rect, const Placement& placement, Edges edges) {
    if (edges.empty()) return rect;
    const Point o = placement.parentOriginInHost;
    Rect inHost = rect.offsetBy(o.x, o.y);
    const Rect& safe = placement.hostSafeRect;
    const Rect& all = placement.hostBounds;
    // An edge up to half a unit inside the safe area's edge still counts as touching it, so small
    // fractions in the layout do not stop the extension.
    constexpr double near = 0.5;
    double minX = inHost.minX(), minY = inHost.minY(), maxX = inHost.maxX(), maxY = inHost.maxY();
    // The minimum, like the maximum for the bottom and trailing edges, keeps an edge that already
    // lies outside the host's bounds where it is, so that the rect can only grow.
    if (edges.contains(Edges::top()) && minY <= safe.minY() + near) minY = std::min(minY, all.minY());
    if (edges.contains(Edges::leading()) && minX <= safe.minX() + near) minX = std::min(minX, all.minX());
    if (edges.contains(Edges::bottom()) && maxY >= safe.maxY() - near) maxY = std::max(maxY, all.maxY());
    if (edges.contains(Edges::trailing()) && maxX >= safe.maxX() - near) maxX = std::max(maxX, all.maxX());
    return Rect{minX, minY, maxX - minX, maxY - minY}.offsetBy(-o.x, -o.y);
}

Node viewNode(std::unique_ptr<ViewBoxBase> box) { return Node(std::make_shared<ViewData>(std::move(box))); }

}  // namespace detail

using detail::wrap;

Node::Node() : data_(detail::emptyData()) {}

// The identity is set on a copy, so the node it was called on keeps its own and can be used again.
Node Node::id(NodeId identity) const {
    Node node = *this;
    node.id_ = std::move(identity);
    return node;
}

Node Node::frame(std::optional<double> width, std::optional<double> height, Alignment alignment) const {
    auto data = std::make_shared<detail::FrameData>();
    data->width = width;
    data->height = height;
    data->alignment = alignment;
    return wrap(*this, std::move(data));
}

Node Node::frame(const FrameLimits& limits) const {
    auto data = std::make_shared<detail::FrameData>();
    data->flexible = true;
    data->limits = limits;
    return wrap(*this, std::move(data));
}

Node Node::padding(double length) const { return padding(Edges::all(), length); }

// The insets run top, left, bottom, right, with leading as left: padding of 8 on the horizontal
// edges gives 0, 8, 0, 8.
Node Node::padding(Edges edges, double length) const {
    return padding(EdgeInsets{edges.contains(Edges::top()) ? length : 0, edges.contains(Edges::leading()) ? length : 0,
                              edges.contains(Edges::bottom()) ? length : 0, edges.contains(Edges::trailing()) ? length : 0});
}

Node Node::padding(const EdgeInsets& insets) const {
    auto data = std::make_shared<detail::PaddingData>();
    data->insets = insets;
    return wrap(*this, std::move(data));
}

Node Node::ignoresSafeArea(Edges edges) const {
    auto data = std::make_shared<detail::SafeAreaData>();
    data->edges = edges;
    return wrap(*this, std::move(data));
}

Node Node::foregroundColor(Color color) const {
    return detail::styled(*this, [&](detail::StyleData& s) { s.foreground = color; });
}

Node Node::font(TextStyle style, std::optional<FontWeight> weight) const {
    return detail::styled(*this, [&](detail::StyleData& s) {
        s.textStyle = style;
        s.weight = weight;
    });
}

Node Node::fontWeight(FontWeight weight) const {
    return detail::styled(*this, [&](detail::StyleData& s) { s.weight = weight; });
}

Node Node::multilineTextAlignment(TextAlignment alignment) const {
    return detail::styled(*this, [&](detail::StyleData& s) { s.multiline = alignment; });
}

Node Node::disabled(bool disabled) const {
    return detail::styled(*this, [&](detail::StyleData& s) { s.disabled = disabled; });
}

Node Node::buttonStyle(const ButtonStyle& style) const {
    // One copy on the heap is shared by the node and the contexts below it, so the caller's style
    // need not outlive this call.
    auto shared = std::make_shared<const ButtonStyle>(style);
    return detail::styled(*this, [&](detail::StyleData& s) { s.buttonStyle = shared; });
}

}  // namespace platform::declarative
