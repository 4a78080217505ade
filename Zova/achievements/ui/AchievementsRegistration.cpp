/*
 * Passes both registrations of the achievements area on to the functions of the AR group.
 */
#include "Zova/achievements/ui/AchievementsRegistration.hpp"

#include "Zova/achievements/ui/ar/ARGroups.hpp"

namespace zova {

void registerAchievementsLayouts() { registerARViewControllerScene(); }

void registerAchievementsScreens(platform::ScreenCatalogue& catalogue) { registerARGallery(catalogue); }

}  // namespace zova
