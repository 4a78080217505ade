/*
 * Builds a column at the accessibility text sizes and a row at the others, from the same content.
 */
#include "Zova/kit/AXHStack.hpp"

#include "Platform/ui/declarative/Stacks.hpp"

namespace zova {

platform::declarative::Node AXHStack::body() const {
    namespace d = platform::declarative;
    if (platform::isAccessibilityCategory(dynamicTypeSize.get())) {
        d::ColumnOptions options{.alignment = horizontalAlignment};
        // Without a spacing the options keep their own default.
        if (spacing) options.spacing = *spacing;
        return d::Column(content, options);
    }
    d::RowOptions options{.alignment = verticalAlignment};
    if (spacing) options.spacing = *spacing;
    return d::Row(content, options);
}

}  // namespace zova
