/*
 * Supplies the single-row grid as a layout resource: a builder registered under LayoutName creates
 * the grid with its flow layout, and make() loads it by that name, so registration has to come
 * first. On waking, the grid takes the shared row styling.
 */
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionView.hpp"

#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionViewFlowLayout.hpp"
#include "Zova/learn/ui/NUVLearnAssetRowLayouts.hpp"

namespace zova {

void NUVLearnAssetSingleRowCollectionView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto layout = build.make<NUVLearnAssetSingleRowCollectionViewFlowLayout>();
        build.makeTopLevel<NUVLearnAssetSingleRowCollectionView>(platform::Rect{0, 0, 375, 180}, layout);
    });
}

std::shared_ptr<NUVLearnAssetSingleRowCollectionView> NUVLearnAssetSingleRowCollectionView::make() {
    for (auto& object : platform::LayoutResource::load(LayoutName, nullptr))
        if (auto row = std::dynamic_pointer_cast<NUVLearnAssetSingleRowCollectionView>(object)) return row;
    // Reached when the loaded objects hold no grid of this class, so callers have to allow for
    // null.
    return nullptr;
}

void NUVLearnAssetSingleRowCollectionView::awakeFromNib() {
    GridView::awakeFromNib();
    styleLearnRowGrid(*this);
}

}  // namespace zova
