/*
 * Keeps the base toolbar's fitted width and replaces only the height.
 */
#include "Zova/events/ui/cells/CustomToolbar.hpp"

namespace zova {

platform::Size CustomToolbar::sizeThatFits(platform::Size size) const {
    platform::Size fitted = Toolbar::sizeThatFits(size);
    fitted.height = Height;
    return fitted;
}

}  // namespace zova
