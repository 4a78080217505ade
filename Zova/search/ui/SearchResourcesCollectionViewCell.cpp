/*
 * Answers what the compact base cell leaves open for an asset row: which picture kind suits the
 * light or dark appearance, and which asset the picture belongs to. It also registers the row's
 * layout under LayoutName.
 */
#include "Zova/search/ui/SearchResourcesCollectionViewCell.hpp"

#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

void SearchResourcesCollectionViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        buildLayout(build, build.makeTopLevel<SearchResourcesCollectionViewCell>());
    });
}

std::int64_t SearchResourcesCollectionViewCell::pictureKindFor(bool dark) const {
    return dark ? NUVImageTypeResourcesDark : NUVImageTypeResources;
}

// An entity that is null or no asset fails the cast and gives 0, the same result as an asset
// without an ID.
std::int64_t SearchResourcesCollectionViewCell::pictureItemID(const ProgramMoreResources& resource) const {
    auto asset = std::dynamic_pointer_cast<NUVLearnAssetUserData>(resource.entity);
    return asset ? asset->assetID().value_or(0) : 0;
}

}  // namespace zova
