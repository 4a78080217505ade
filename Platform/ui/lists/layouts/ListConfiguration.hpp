#pragma once
// A list section of a compositional layout: rows the width of the section (inset on cards in the
// inset-grouped appearance) that size themselves, an optional header and footer supplementary
// view, separators (each row's line, which an item separator handler may change: top and bottom
// visibility, insets), leading and trailing swipe action providers, and a background colour. With
// its separator configuration. Plain values.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/lists/core/SwipeAction.hpp"

namespace platform {

struct ListSeparatorConfiguration {
    bool topVisible = false;
    bool bottomVisible = true;
    EdgeInsets insets{0, 16, 0, 0};
    std::optional<Color> color;
    bool operator==(const ListSeparatorConfiguration&) const = default;
};

struct ListConfiguration {
    enum class Appearance { Plain, Grouped, InsetGrouped };
    enum class HeaderMode { None, Supplementary };
    enum class FooterMode { None, Supplementary };
    using SeparatorHandler = std::function<ListSeparatorConfiguration(const IndexPath&, ListSeparatorConfiguration)>;
    using SwipeProvider = std::function<std::shared_ptr<SwipeActionsConfiguration>(const IndexPath&)>;

    Appearance appearance = Appearance::Plain;
    HeaderMode headerMode = HeaderMode::None;
    FooterMode footerMode = FooterMode::None;
    bool showsSeparators = true;
    SeparatorHandler itemSeparatorHandler;
    SwipeProvider leadingSwipeActionsProvider;
    SwipeProvider trailingSwipeActionsProvider;
    std::optional<Color> backgroundColor;

    explicit ListConfiguration(Appearance a = Appearance::Plain) : appearance(a) {}
};

}  // namespace platform
