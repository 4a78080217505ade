#pragma once
// A row that becomes a column at the accessibility text sizes, so that side-by-side content does
// not squeeze its words. Main thread only.

#include <optional>
#include <utility>
#include <vector>

#include "Platform/ui/declarative/Environment.hpp"
#include "Platform/ui/declarative/EnvironmentValues.hpp"
#include "Platform/ui/declarative/LayoutValues.hpp"
#include "Platform/ui/declarative/Node.hpp"

namespace zova {

struct AXHStack {
    explicit AXHStack(std::vector<platform::declarative::Node> children, std::optional<double> spacing = std::nullopt,
                      platform::declarative::HorizontalAlignment horizontal = platform::declarative::HorizontalAlignment::Center,
                      platform::declarative::VerticalAlignment vertical = platform::declarative::VerticalAlignment::Center)
        : horizontalAlignment(horizontal), verticalAlignment(vertical), spacing(spacing), content(std::move(children)) {}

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
