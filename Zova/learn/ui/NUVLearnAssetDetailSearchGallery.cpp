#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/ui/LearnAssetDetailRegistration.hpp"

namespace zova {

void registerLearnAssetDetailSearchScene() {}

void registerAssetDetailSearchGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
