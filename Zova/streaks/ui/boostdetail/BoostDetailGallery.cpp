// The registration of the knowledge boost detail: its layouts and catalogue entries.

#include "Zova/streaks/ui/StreaksGroups.hpp"

namespace zova {

void registerBoostDetailLayouts() {}

void registerBoostDetailGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
