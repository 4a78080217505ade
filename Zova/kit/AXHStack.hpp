#pragma once
// A row that becomes a column at the accessibility text sizes, so that side-by-side content does
// not squeeze its words. Main thread only.

#include <optional>
#include <vector>

#include "Platform/ui/declarative/Environment.hpp"
#include "Platform/ui/declarative/EnvironmentValues.hpp"
#include "Platform/ui/declarative/LayoutValues.hpp"
#include "Platform/ui/declarative/Node.hpp"

namespace zova {

struct AXHStack {
    platform::declarative::Environment<&platform::declarative::EnvironmentValues::horizontalSizeClass> horizontalSizeClass;
    platform::declarative::Environment<&platform::declarative::EnvironmentValues::dynamicTypeSize> dynamicTypeSize;
    // As a column.
    platform::declarative::HorizontalAlignment horizontalAlignment = platform::declarative::HorizontalAlignment::Center;
    // As a row.
    platform::declarative::VerticalAlignment verticalAlignment = platform::declarative::VerticalAlignment::Center;
    // The stacks' own spacing when none.
    std::optional<double> spacing;
    std::vector<platform::declarative::Node> content;

    platform::declarative::Node body() const;
};

}  // namespace zova
