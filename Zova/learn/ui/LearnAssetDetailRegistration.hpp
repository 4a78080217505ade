#pragma once
// The asset detail pager's and its in-detail search's scenes and catalogue entries.

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "SBIDLearnAssetDetailCollectionVC" in the "Learn" scene.
void registerLearnAssetDetailScene();
// "SBIDLearnAssetDetailSearchVC" in the "Learn" scene.
void registerLearnAssetDetailSearchScene();

void registerAssetDetailPagerGallery(platform::ScreenCatalogue& catalogue);
void registerAssetDetailSearchGallery(platform::ScreenCatalogue& catalogue);
// The pager while downloading and with its action sheet open.
void registerAssetDetailActionsGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
