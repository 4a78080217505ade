#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionView.hpp"

#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionViewFlowLayout.hpp"
#include "Zova/learn/ui/NUVLearnAssetRowLayouts.hpp"

namespace zova {

void NUVLearnAssetMultiRowCollectionView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto layout = build.make<NUVLearnAssetMultiRowCollectionViewFlowLayout>();
        // Three rows of 60 meet at their hairlines; each cell keeps its own leading room, so the
        // columns meet too and the snapping pitch is the item width.
        layout->setMinimumLineSpacing(0);
        layout->setMinimumInteritemSpacing(0);
        layout->setSectionInset({0, 0, 0, 15});
        build.makeTopLevel<NUVLearnAssetMultiRowCollectionView>(platform::Rect{0, 0, 375, 180}, layout);
    });
}

std::shared_ptr<NUVLearnAssetMultiRowCollectionView> NUVLearnAssetMultiRowCollectionView::make() {
    for (auto& object : platform::LayoutResource::load(LayoutName, nullptr))
        if (auto row = std::dynamic_pointer_cast<NUVLearnAssetMultiRowCollectionView>(object)) return row;
    return nullptr;
}

void NUVLearnAssetMultiRowCollectionView::awakeFromNib() {
    GridView::awakeFromNib();
    styleLearnRowGrid(*this);
}

}  // namespace zova
