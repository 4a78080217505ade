/*
 * Supplies the compact cell with what is particular to collections: its layout name, the light and
 * dark picture kinds and the picture's item id. The base class calls these hooks while configuring
 * the cell and loading its picture.
 */
#include "Zova/search/ui/SearchCollectionsCollectionViewCell.hpp"

#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

void SearchCollectionsCollectionViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        buildLayout(build, build.makeTopLevel<SearchCollectionsCollectionViewCell>());
    });
}

std::int64_t SearchCollectionsCollectionViewCell::pictureKindFor(bool dark) const {
    return dark ? NUVImageTypeCollectionDark : NUVImageTypeCollection;
}

// An entity of another type, a null one or one without an id gives 0, at which loadPicture stops
// without looking up or fetching a picture.
std::int64_t SearchCollectionsCollectionViewCell::pictureItemID(const ProgramMoreResources& resource) const {
    auto collection = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(resource.entity);
    return collection ? collection->guidedLearningID().value_or(0) : 0;
}

}  // namespace zova
