/*
 * Gathers the registration calls of the learn screens in two functions. registerLearnLayouts
 * registers the layouts alone, for callers that need no catalogue; registerLearnScreens calls it
 * first and then lets each gallery add its entries.
 */
#include "Zova/learn/ui/LearnScreensRegistration.hpp"

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/ui/LearnAssetDetailRegistration.hpp"
#include "Zova/learn/ui/LearnCollectionGallery.hpp"
#include "Zova/learn/ui/LearnGuidedGallery.hpp"
#include "Zova/learn/ui/LearnPageGallery.hpp"
#include "Zova/learn/ui/LearnRowsGallery.hpp"
#include "Zova/learn/ui/NUVCellDownloadGallery.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellLayouts.hpp"
#include "Zova/learn/ui/NUVLearnAssetRowLayouts.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewGallery.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailRatingGallery.hpp"

namespace zova {

void registerLearnLayouts() {
    NUVLearnAssetDetailCollectionViewCell::registerLayouts();
    registerLearnAssetDetailScene();
    registerLearnAssetDetailSearchScene();
    // Called again by the rows gallery's host whenever its view loads, so this function has to
    // bear being repeated.
    registerLearnRowLayouts();
    registerLearnCardLayouts();
    registerLearnCollectionLayouts();
    registerLearnGuidedLayouts();
}

void registerLearnScreens(platform::ScreenCatalogue& catalogue) {
    // The tools register the catalogue without the app's wiring: the pages need their layouts.
    registerLearnLayouts();
    // A new gallery needs its call in this list, and any layout it builds from has to be
    // registered in registerLearnLayouts as well.
    registerLearnPageGallery(catalogue);
    registerAssetPagingGallery(catalogue);
    registerRatingGallery(catalogue);
    registerIndicatorsGallery(catalogue);
    registerDownloadControlGallery(catalogue);
    registerAssetDetailPagerGallery(catalogue);
    registerAssetDetailSearchGallery(catalogue);
    registerAssetDetailActionsGallery(catalogue);
    registerLearnRowsGallery(catalogue);
    registerLearnCollectionGallery(catalogue);
    registerLearnCardsGallery(catalogue);
    registerLearnGuidedGallery(catalogue);
}

}  // namespace zova
