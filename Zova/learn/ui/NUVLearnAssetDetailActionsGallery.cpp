#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/ui/LearnAssetDetailRegistration.hpp"

namespace zova {

void registerAssetDetailActionsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
