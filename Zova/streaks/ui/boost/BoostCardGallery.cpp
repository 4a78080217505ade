// The registration of the knowledge boost card: its layouts and catalogue entries.

#include "Zova/streaks/ui/StreaksGroups.hpp"

namespace zova {

void registerBoostCardLayouts() {}

void registerBoostCardGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
