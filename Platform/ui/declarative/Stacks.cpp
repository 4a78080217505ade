// Stacks, spacers and groups, and our stack layout: the children in order of flexibility.
#include "Platform/ui/declarative/Stacks.hpp"

#include <algorithm>
#include <numeric>

#include "Platform/ui/declarative/internal/Elements.hpp"
#include "Platform/ui/declarative/internal/StackLayout.hpp"

namespace platform::declarative {

namespace detail {

// Divides the length along the axis among the items and returns their sizes in item order, with
// the gaps left out. With a bounded length it probes how far the items can stretch, then serves
// the least flexible first so that the rest share what those leave. For example a column offered
// 300 with spacing 8, holding a 20-high text between two spacers, has 284 after the gaps; the text
// is offered about 94.7 and takes 20, and the spacers get 132 each.
std::vector<Size> distribute(Axis axis, const std::vector<Element*>& items, const Proposal& proposal, double spacing) {
    const bool vertical = axis == Axis::Vertical;
    std::vector<Size> sizes(items.size());
    if (items.empty()) return sizes;
    auto along = [vertical](const Size& s) { return vertical ? s.height : s.width; };
    auto offerFor = [&](std::optional<double> length) {
        return vertical ? Proposal{proposal.width, length} : Proposal{length, proposal.height};
    };
    const auto& available = vertical ? proposal.height : proposal.width;
    // The early return for no items keeps the unsigned size() - 1 from wrapping round.
    double gaps = spacing * double(items.size() - 1);
    if (!bounded(available)) {
        // Each child's ideal (a spacer its minimum).
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (auto minimum = items[i]->spacerMinLength()) {
                // A length that is present here is an unbounded one, and the spacer takes it
                // whole; with no length given it falls back to its minimum.
                double length = available ? Unbounded : *minimum;
                sizes[i] = vertical ? Size{0, length} : Size{length, 0};
            } else {
                sizes[i] = items[i]->measure(offerFor(available));
            }
        }
        return sizes;
    }
    // The least flexible first: each is offered an equal share of what is left.
    std::vector<double> flexibility(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i]->spacerMinLength()) {
            flexibility[i] = Unbounded;
            continue;
        }
        // The range between the size at nothing and the size at an unbounded offer tells the
        // flexibility: 40 and 100 give 60, a child of fixed size gives 0.
        double least = along(items[i]->measure(offerFor(0.0)));
        double most = along(items[i]->measure(offerFor(Unbounded)));
        flexibility[i] = most - least;
    }
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so children of equal flexibility are served in their own order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return flexibility[a] < flexibility[b]; });
    double remaining = *available - gaps;
    std::size_t left = items.size();
    for (std::size_t i : order) {
        // Worked out again for each child, so length that one leaves unused passes to the later
        // ones: with 100 for two, a first that takes 30 leaves 70 for the second. When earlier
        // children have overrun the length, the offer stops at 0 instead of going negative.
        double share = std::max(0.0, remaining / double(left));
        if (auto minimum = items[i]->spacerMinLength()) {
            double length = std::max(*minimum, share);
            sizes[i] = vertical ? Size{0, length} : Size{length, 0};
        } else {
            sizes[i] = items[i]->measure(offerFor(share));
        }
        remaining -= along(sizes[i]);
        --left;
    }
    return sizes;
}

namespace {

class StackData final : public NodeData {
public:
    enum class Kind { Column, Row, Layers };
    const void* kind() const override { return kindTag<StackData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Kind stack;
    std::vector<Node> children;
    Alignment alignment;
    double spacing = 0;
};

class StackElement final : public Element {
    void apply(const Node& node) override {
        const auto& data = dataOf<StackData>(node);
        if (data.stack != stack_ || data.alignment != alignment_ || data.spacing != spacing_) {
            stack_ = data.stack;
            alignment_ = data.alignment;
            spacing_ = data.spacing;
            invalidateLayout();
        }
        reconcile(children_, data.children, context_);
    }

    // Flattens the children into the elements that take part in the layout; a group puts its own
    // children in its place. The pointers are borrowed from the tree, so the list is built anew
    // for each pass and must not be kept across a reconcile.
    std::vector<Element*> items() const {
        std::vector<Element*> out;
        for (auto& child : children_) child->appendLayoutItems(out);
        return out;
    }

    // Layers take the largest width and the largest height. A column or row takes the largest size
    // across its axis and the sum plus the gaps along it: a column of 100 x 20 and 60 x 30 with
    // spacing 8 measures 100 x 58.
    Size sizeFor(const Proposal& proposal) override {
        auto list = items();
        if (stack_ == StackData::Kind::Layers) {
            Size size;
            for (auto* item : list) {
                Size s = item->measure(proposal);
                size.width = std::max(size.width, s.width);
                size.height = std::max(size.height, s.height);
            }
            return size;
        }
        bool vertical = stack_ == StackData::Kind::Column;
        auto sizes = distribute(vertical ? Axis::Vertical : Axis::Horizontal, list, proposal, spacing_);
        Size size;
        for (auto& s : sizes) {
            if (vertical) {
                size.width = std::max(size.width, s.width);
                size.height += s.height;
            } else {
                size.height = std::max(size.height, s.height);
                size.width += s.width;
            }
        }
        double gaps = list.empty() ? 0 : spacing_ * double(list.size() - 1);
        (vertical ? size.height : size.width) += gaps;
        return size;
    }

    // Distributes again with the final rectangle as the proposal, since that may differ from what
    // the stack was measured with, then walks along the axis giving each item its slot. Sizes
    // asked for before can come from the items' caches in measure.
    void place(const Rect& rect, const Placement& placement) override {
        Element::place(rect, placement);
        auto list = items();
        Proposal proposal{rect.width(), rect.height()};
        if (stack_ == StackData::Kind::Layers) {
            for (auto* item : list) item->place(aligned(item->measure(proposal), rect, alignment_), placement);
            return;
        }
        bool vertical = stack_ == StackData::Kind::Column;
        auto sizes = distribute(vertical ? Axis::Vertical : Axis::Horizontal, list, proposal, spacing_);
        double position = vertical ? rect.minY() : rect.minX();
        for (std::size_t i = 0; i < list.size(); ++i) {
            Size s = sizes[i];
            Rect slot;
            if (vertical) {
                // distribute gives a spacer no size across the axis; it is stretched here to the
                // full width.
                if (list[i]->spacerMinLength()) s.width = rect.width();
                // The slot is as high as the child, so only the horizontal alignment moves it: a
                // child 60 wide in a width of 100, centred, starts 20 in.
                slot = aligned(s, {rect.minX(), position, rect.width(), s.height}, {alignment_.horizontal, VerticalAlignment::Top});
                position += s.height + spacing_;
            } else {
                if (list[i]->spacerMinLength()) s.height = rect.height();
                slot = aligned(s, {position, rect.minY(), s.width, rect.height()}, {HorizontalAlignment::Leading, alignment_.vertical});
                position += s.width + spacing_;
            }
            list[i]->place(slot, placement);
        }
    }

    StackData::Kind stack_ = StackData::Kind::Column;
    Alignment alignment_;
    double spacing_ = -1;
};

std::unique_ptr<Element> StackData::makeElement() const { return std::make_unique<StackElement>(); }

class SpacerData final : public NodeData {
public:
    const void* kind() const override { return kindTag<SpacerData>(); }
    std::unique_ptr<Element> makeElement() const override;
    double minLength = 0;
};

class SpacerElement final : public Element {
    void apply(const Node& node) override {
        double minimum = dataOf<SpacerData>(node).minLength;
        if (minimum != minLength_) {
            minLength_ = minimum;
            invalidateLayout();
        }
    }
    // Having a value at all marks the element as a spacer to the stack, so a minimum of 0 counts
    // too.
    std::optional<double> spacerMinLength() const override { return minLength_; }
    // Outside a stack: the size offered.
    Size sizeFor(const Proposal& proposal) override {
        return {proposal.width.value_or(minLength_), proposal.height.value_or(minLength_)};
    }
    // Differs from a minimum of 0 or more, so the first apply stores that one and invalidates the
    // layout.
    double minLength_ = -1;
};

std::unique_ptr<Element> SpacerData::makeElement() const { return std::make_unique<SpacerElement>(); }

class GroupData final : public NodeData {
public:
    const void* kind() const override { return kindTag<GroupData>(); }
    std::unique_ptr<Element> makeElement() const override;
    std::vector<Node> children;
};

// Its children join the surrounding stack; on its own it layers them.
class GroupElement final : public Element {
    void apply(const Node& node) override { reconcile(children_, dataOf<GroupData>(node).children, context_); }
    void appendLayoutItems(std::vector<Element*>& out) override {
        for (auto& child : children_) child->appendLayoutItems(out);
    }
    Size sizeFor(const Proposal& proposal) override {
        Size size;
        for (auto& child : children_) {
            Size s = child->measure(proposal);
            size.width = std::max(size.width, s.width);
            size.height = std::max(size.height, s.height);
        }
        return size;
    }
    // A stack goes past this and places the appended children directly; under another parent, each
    // child is measured against the whole rectangle and aligned in it.
    void place(const Rect& rect, const Placement& placement) override {
        Element::place(rect, placement);
        for (auto& child : children_) child->place(aligned(child->measure({rect.width(), rect.height()}), rect, {}), placement);
    }
};

std::unique_ptr<Element> GroupData::makeElement() const { return std::make_unique<GroupElement>(); }

Node stack(StackData::Kind kind, std::vector<Node> children, Alignment alignment, double spacing) {
    auto data = std::make_shared<StackData>();
    data->stack = kind;
    data->children = std::move(children);
    data->alignment = alignment;
    data->spacing = spacing;
    return Node(std::move(data));
}

}  // namespace

}  // namespace detail

Node Column(std::vector<Node> children, ColumnOptions options) {
    return detail::stack(detail::StackData::Kind::Column, std::move(children), {options.alignment, VerticalAlignment::Center},
                         options.spacing);
}

Node Row(std::vector<Node> children, RowOptions options) {
    return detail::stack(detail::StackData::Kind::Row, std::move(children), {HorizontalAlignment::Center, options.alignment},
                         options.spacing);
}

Node Layers(std::vector<Node> children, LayersOptions options) {
    return detail::stack(detail::StackData::Kind::Layers, std::move(children), options.alignment, 0);
}

Node Spacer(double minLength) {
    auto data = std::make_shared<detail::SpacerData>();
    data->minLength = minLength;
    return Node(std::move(data));
}

Node Group(std::vector<Node> children) {
    auto data = std::make_shared<detail::GroupData>();
    data->children = std::move(children);
    return Node(std::move(data));
}

// The two ids give the branches different keys in Element::reconcile, so a switch unmounts the old
// branch and makes a new element even when both are of the same kind.
Node If(bool condition, Node then, Node otherwise) {
    return Group({condition ? then.id("?then") : otherwise.id("?else")});
}

}  // namespace platform::declarative
