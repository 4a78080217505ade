#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionView.hpp"

#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionViewFlowLayout.hpp"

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
    return nullptr;
}

void NUVLearnAssetSingleRowCollectionView::awakeFromNib() {
    GridView::awakeFromNib();
    setBackgroundColor(NUVColorAdditions::viewBackgroundColor());
    // That background is light in either appearance: the cells' texts and lines resolve for it.
    setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Light);
    setScrollsToTop(false);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setPagingEnabled(false);
}

}  // namespace zova
