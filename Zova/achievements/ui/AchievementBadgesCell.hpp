#pragma once
// A badge of the learner as a tile of the badge lists. This is its least form: the cell and the
// badge image cache that all badge cells share, which the logout empties; the tile's layout and
// its filling from a badge record come later in this class. Main thread only.

#include "Platform/runtime/Cache.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"

namespace zova {

class AchievementBadgesCell : public platform::GridCell {
public:
    static constexpr const char* ReuseIdentifier = "AchievementBadgesCell";

    using GridCell::GridCell;
    std::string_view className() const override { return "AchievementBadgesCell"; }

    // The badge images by image path, shared by every badge cell.
    static platform::Cache& imageCache();
    // Empties the shared badge image cache.
    static void clearImageCache();
};

}  // namespace zova
