/*
 * Spaces the single row when its layout wakes: 15 points between items and at both ends, with fast
 * deceleration.
 */
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionViewFlowLayout.hpp"

#include "Platform/ui/lists/grid/GridView.hpp"

namespace zova {

void NUVLearnAssetSingleRowCollectionViewFlowLayout::awakeFromNib() {
    setSectionInset({0, 15, 0, 15});
    setMinimumLineSpacing(15);
    setMinimumInteritemSpacing(15);
    decelerateFast();
}

}  // namespace zova
