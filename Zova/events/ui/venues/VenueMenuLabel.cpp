/*
 * Answers an ended long press by filling the shared edit menu with two localized entries and
 * placing it where the finger was.
 */
#include "Zova/events/ui/venues/VenueMenuLabel.hpp"

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/gestures/GestureRecognizer.hpp"
#include "Platform/ui/presentations/EditMenu.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {
constexpr const char* VenueMenuCopyKey = "NUV.EVENT.VIRTUALVENUE.COPY.TITLE";
constexpr const char* VenueMenuOpenKey = "NUV.EVENT.VIRTUALVENUE.OPEN.TITLE";
constexpr double VenueMenuAnchorSide = 5;
}  // namespace

bool showVenueLinkMenu(platform::GestureRecognizer& gesture) {
    // A long press passes through several states; acting on the last one alone gives one menu for
    // each press.
    if (gesture.state() != platform::GestureRecognizerState::Ended) return false;
    auto view = gesture.view();
    if (!view) return false;
    (void)view->becomeFirstResponder();
    auto& menu = platform::EditMenu::shared();
    // A second press while the menu shows leaves it as it is.
    if (menu.isMenuVisible()) return false;
    auto& localizer = NUVLocalization::sharedLocalizer();
    // The menu is shared, so its items are set for each showing instead of relying on what it last
    // held.
    menu.setMenuItems({{localizer.localizedValueForKey(VenueMenuCopyKey), "copyURL"},
                       {localizer.localizedValueForKey(VenueMenuOpenKey), "open"}});
    const platform::Point at = gesture.locationInView(view.get());
    menu.showMenu(view, platform::Rect{at.x, at.y, VenueMenuAnchorSide, VenueMenuAnchorSide});
    // Asked of the menu itself, so one that did not come up gives false.
    return menu.isMenuVisible();
}

}  // namespace zova
