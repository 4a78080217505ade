// The registration of the streak ring: its layouts and catalogue entries.

#include "Zova/streaks/ui/StreaksGroups.hpp"

namespace zova {

void registerStreakProgressLayouts() {}

void registerStreakProgressGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
