#pragma once
// What the element kinds share: the typed view of a node's data, the kind tags, a plain container
// view that never takes a touch itself, and the element with one child that modifiers build on.
// Internal to the declarative layer.

#include <limits>
#include <memory>
#include <string>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/declarative/Shape.hpp"
#include "Platform/ui/declarative/internal/Element.hpp"

namespace platform::declarative::detail {

template <class D>
const D& dataOf(const Node& node) {
    return static_cast<const D&>(*node.data());
}

// One tag per data class.
template <class D>
const void* kindTag() {
    static const char tag = 0;
    return &tag;
}

inline constexpr double Unbounded = std::numeric_limits<double>::infinity();

// An offered length that is neither unspecified nor unbounded.
inline bool bounded(const std::optional<double>& length) { return length && *length < Unbounded; }

// A plain view holding realised views: it draws nothing and hands every touch to what it holds.
class NodeContainerView : public View {
public:
    NodeContainerView();
    std::string_view className() const override { return "View"; }
    std::shared_ptr<View> hitTest(Point point, const Event* event) override;
};

class SingleChildElement : public Element {
protected:
    Element* child() const { return children_.empty() ? nullptr : children_[0].get(); }
    void takeChild(const Node& node, const Context& context) {
        if (children_.empty()) children_.resize(1);
        reconcileOne(children_[0], node, context);
    }
    Size sizeFor(const Proposal& proposal) override { return child() ? child()->measure(proposal) : Size{}; }
    void place(const Rect& rect, const Placement& placement) override;
};

// What a surrounding button's touches hit (a pass-through for the layout).
class ContentShapeData final : public NodeData {
public:
    const void* kind() const override { return kindTag<ContentShapeData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    Shape shape = Shape::rectangle();
};

class ContentShapeElement final : public SingleChildElement {
public:
    const Shape& shape() const { return shape_; }

private:
    void apply(const Node& node) override;
    Shape shape_ = Shape::rectangle();
};

// Places `size` in `rect` by the alignment.
Rect aligned(Size size, const Rect& rect, Alignment alignment);

// `rect` grown on the chosen edges to the host's bounds where it reaches the host's safe area.
Rect extendedIntoSafeArea(const Rect& rect, const Placement& placement, Edges edges);

// A modifier's node around `content` (which keeps the content's identity).
template <class D>
Node wrap(const Node& content, std::shared_ptr<D> data) {
    data->content = content;
    Node node(std::move(data));
    return content.identity() ? node.id(*content.identity()) : node;
}

}  // namespace platform::declarative::detail
