/*
 * Forwards the streak registration calls to the ring, card and detail groups;
 * registerStreaksScreens registers the layouts itself first, so its callers need no separate call.
 */
#include "Zova/streaks/ui/StreaksRegistration.hpp"

#include "Zova/streaks/ui/StreaksGroups.hpp"

namespace zova {

void registerStreaksLayouts() {
    registerStreakProgressLayouts();
    registerBoostCardLayouts();
    registerBoostDetailLayouts();
}

void registerStreaksScreens(platform::ScreenCatalogue& catalogue) {
    registerStreaksLayouts();
    registerStreakProgressGallery(catalogue);
    registerBoostCardGallery(catalogue);
    registerBoostDetailGallery(catalogue);
}

}  // namespace zova
