#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionViewFlowLayout.hpp"

#include "Platform/ui/lists/grid/GridView.hpp"

namespace zova {

void NUVLearnAssetMultiRowCollectionViewFlowLayout::awakeFromNib() {
    // The spacing is the layout file's.
    decelerateFast();
}

}  // namespace zova
