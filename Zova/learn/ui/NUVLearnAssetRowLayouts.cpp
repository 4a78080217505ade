#include "Zova/learn/ui/NUVLearnAssetRowLayouts.hpp"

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

}  // namespace zova
