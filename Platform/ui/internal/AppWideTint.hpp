#pragma once
// The app-wide tint of one kind of bar: set, it goes on every bar of the kind alive now, and each
// bar made later starts with it. A bar's own tint set afterwards stands until the next app-wide
// change. Main thread only.

#include <optional>
#include <vector>

#include "Platform/ui/core/Color.hpp"

namespace platform {

class View;

namespace ui_detail {

class AppWideTint {
public:
    std::optional<Color> color() const { return color_; }
    void set(std::optional<Color> color);
    // From the bar's constructor and destructor.
    void adopt(View& bar);
    void forget(View& bar);

private:
    std::optional<Color> color_;
    std::vector<View*> bars_;
};

}  // namespace ui_detail
}  // namespace platform
