#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The achievements screens' scenes, once, after the storyboard additions are registered.
void registerAchievementsLayouts();

// The achievements screens in the screen catalogue.
void registerAchievementsScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
