#pragma once
// A group of a compositional layout: items (or groups) one after another across (horizontal) or
// down (vertical), with a fixed spacing between them, in a group of its own size. Given a count,
// the group holds that many of its one subitem, sharing its length equally. The group repeats
// until the section's items are placed. A plain value (nested groups are shared).

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "Platform/ui/lists/layouts/LayoutItem.hpp"

namespace platform {

struct LayoutGroup;
using LayoutElement = std::variant<LayoutItem, std::shared_ptr<const LayoutGroup>>;

struct LayoutGroup {
    enum class Axis { Horizontal, Vertical };
    Axis axis = Axis::Horizontal;
    LayoutSize size;
    std::vector<LayoutElement> subitems;
    std::optional<std::size_t> count;
    double interItemSpacing = 0;
    EdgeInsets contentInsets;

    static LayoutGroup horizontal(LayoutSize size, std::vector<LayoutElement> subitems) {
        return {Axis::Horizontal, size, std::move(subitems), std::nullopt, 0, {}};
    }
    static LayoutGroup horizontal(LayoutSize size, LayoutElement subitem, std::size_t count) {
        return {Axis::Horizontal, size, {std::move(subitem)}, count, 0, {}};
    }
    static LayoutGroup vertical(LayoutSize size, std::vector<LayoutElement> subitems) {
        return {Axis::Vertical, size, std::move(subitems), std::nullopt, 0, {}};
    }
    static LayoutGroup vertical(LayoutSize size, LayoutElement subitem, std::size_t count) {
        return {Axis::Vertical, size, {std::move(subitem)}, count, 0, {}};
    }
    // For nesting.
    std::shared_ptr<const LayoutGroup> shared() const { return std::make_shared<const LayoutGroup>(*this); }
};

}  // namespace platform
