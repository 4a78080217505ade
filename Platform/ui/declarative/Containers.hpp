#pragma once
// Containers: scroll views, lazy grids, geometry readers, the navigation container, lists and
// forms with their sections.

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/declarative/LayoutValues.hpp"
#include "Platform/ui/declarative/Node.hpp"

namespace platform::declarative {

// Scrolls along its axis, where it takes the length offered and offers its content an
// unspecified one; across it a vertical one takes the width offered, a horizontal one its
// content's height.
Node Scroll(Axis axis, Node content, bool showsIndicators = true);

// A column of a grid: flexible between the limits, the spacing after it and how its cells align.
struct GridColumn {
    double minimum = 10;
    double maximum = std::numeric_limits<double>::infinity();
    double spacing = 8;
    Alignment alignment = Alignment::center();
};
// Cells row by row (the content's children, in order), every cell realised.
Node Grid(std::vector<GridColumn> columns, Node content, double rowSpacing = 8);

// The content of the size offered, knowing it (and the reader's frame in the window); evaluated
// again when either changes.
Node Geometry(std::function<Node(const GeometryProxy&)> content);

// Shows its content in a navigation controller (a child of the nearest host), titled by the
// content's navigation title, with its trailing bar button.
Node Navigation(Node content);
// Rows one under another with separators, on the system background; scrolls.
Node List(Node content);
// Sections on the grouped background; scrolls.
Node Form(Node content);
// A header above rows on a rounded card and a footer below (in a form).
Node Section(std::optional<std::string> header, Node content, std::optional<std::string> footer = std::nullopt);

}  // namespace platform::declarative
