#pragma once
// What a node describes, one kind per class; immutable once made. An element of the same kind
// takes a new node of it in place of the old one (and keeps its identity); another kind replaces
// the element. Callers make nodes through the node functions, never this class.

#include <memory>

namespace platform::declarative {

namespace detail {
class Element;
}

class NodeData {
public:
    virtual ~NodeData() = default;
    // The same pointer for every node of one kind (and one view type).
    virtual const void* kind() const = 0;
    virtual std::unique_ptr<detail::Element> makeElement() const = 0;
};

}  // namespace platform::declarative
