#pragma once
// Where a bar shows a bar button item now: its custom view, or the navigation bar and the item's
// slot in it. Nothing when no window's bar shows it. Main thread only.

#include <memory>
#include <optional>

#include "Platform/ui/geometry/Rect.hpp"

namespace platform {
class BarButtonItem;
class View;
}  // namespace platform

namespace platform::ui_detail {

struct BarItemPlace {
    std::shared_ptr<View> view;
    Rect rect;  // in view's coordinates
};

std::optional<BarItemPlace> findBarItem(const BarButtonItem& item);

}  // namespace platform::ui_detail
