#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/ui/LearnAssetDetailRegistration.hpp"

namespace zova {

void registerLearnAssetDetailScene() {}

void registerAssetDetailPagerGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
