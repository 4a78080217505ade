#pragma once
// Stacks and the nodes that arrange others: a column (top to bottom), a row (leading to
// trailing), layers (back to front), spacers, groups, conditional and repeated content.
//
// A stack's children see its proposal; along its axis the free length goes to the children in
// order of their flexibility, the least flexible first, each offered an equal share of what is
// left, so spacers share the free space equally. Spacing goes between every two children (8 by
// default; negative overlaps them). See docs/toolkit/declarative.md.

#include <optional>
#include <utility>
#include <vector>

#include "Platform/ui/declarative/LayoutValues.hpp"
#include "Platform/ui/declarative/Node.hpp"

namespace platform::declarative {

struct ColumnOptions {
    HorizontalAlignment alignment = HorizontalAlignment::Center;
    double spacing = 8;
};
struct RowOptions {
    VerticalAlignment alignment = VerticalAlignment::Center;
    double spacing = 8;
};
struct LayersOptions {
    Alignment alignment = Alignment::center();
};

Node Column(std::vector<Node> children, ColumnOptions options = {});
Node Row(std::vector<Node> children, RowOptions options = {});
Node Layers(std::vector<Node> children, LayersOptions options = {});
// Takes the free space along the stack's axis, at least `minLength` (our default 0).
Node Spacer(double minLength = 0);
// Children that take part in the surrounding stack as its own.
Node Group(std::vector<Node> children);
// One of two branches, each with an identity of its own: switching branches replaces the shown
// content (its state goes, its appear and disappear actions run).
Node If(bool condition, Node then, Node otherwise = Node());

// One node per item, each identified by the item's id.
template <class Item, class IdOf, class Make>
Node Each(const std::vector<Item>& items, IdOf idOf, Make make) {
    std::vector<Node> nodes;
    nodes.reserve(items.size());
    for (const auto& item : items) nodes.push_back(Node(make(item)).id(NodeId(idOf(item))));
    return Group(std::move(nodes));
}

}  // namespace platform::declarative
