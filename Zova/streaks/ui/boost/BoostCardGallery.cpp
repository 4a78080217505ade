// The registration of the knowledge boost card: its layouts and catalogue entries.

#include "Zova/streaks/ui/StreaksGroups.hpp"
#include "Zova/streaks/ui/boost/KnowledgeBoostHeaderView.hpp"

namespace zova {

void registerBoostCardLayouts() { KnowledgeBoostHeaderView::registerLayout(); }

void registerBoostCardGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
