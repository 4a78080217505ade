#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/ui/LearnAssetDetailRegistration.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"

namespace zova {

void registerLearnAssetDetailScene() { (void)NUVLearnAssetDetailViewController::registerScene(); }

void registerAssetDetailPagerGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
