/*
 * Registers the layout resources that the learn rows load by name, cells as well as grids, and
 * holds the look the row grids share. Registration has to run before a row is made, because the
 * grids and cells are then looked up by their registered names. The styling comes later: the
 * single-row grid applies it to itself when it wakes.
 */
#include "Zova/learn/ui/NUVLearnAssetRowLayouts.hpp"

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"

#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCardCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetViewCategoryCell.hpp"

namespace zova {

void registerLearnRowLayouts() {
    NUVLearnAssetSingleRowCollectionViewCell::registerLayout();
    NUVLearnAssetSingleRowCardCollectionViewCell::registerLayout();
    NUVLearnAssetMultiRowCollectionViewCell::registerLayout();
    NUVLearnAssetViewCategoryCell::registerLayout();
    NUVLearnAssetSingleRowCollectionView::registerLayout();
    NUVLearnAssetMultiRowCollectionView::registerLayout();
}

void styleLearnRowGrid(platform::GridView& grid) {
    grid.setBackgroundColor(NUVColorAdditions::viewBackgroundColor());
    // That background is light in either appearance: the cells' texts and lines resolve for it.
    grid.setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Light);
    grid.setScrollsToTop(false);
    grid.setShowsHorizontalScrollIndicator(false);
    grid.setShowsVerticalScrollIndicator(false);
    // Paging would stop at multiples of the grid's width: at 375, for instance, which cuts the
    // 120-wide item spanning 285 to 405.
    grid.setPagingEnabled(false);
}

}  // namespace zova
