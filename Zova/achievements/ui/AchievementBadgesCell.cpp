#include "Zova/achievements/ui/AchievementBadgesCell.hpp"

namespace zova {

platform::Cache& AchievementBadgesCell::imageCache() {
    static auto* cache = new platform::Cache();  // lives for the process, as the cells' images do
    return *cache;
}

void AchievementBadgesCell::clearImageCache() { imageCache().removeAllObjects(); }

}  // namespace zova
