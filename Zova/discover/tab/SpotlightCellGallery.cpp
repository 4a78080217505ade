#include "Zova/discover/tab/DiscoverTabRegistration.hpp"

#include "Zova/discover/tab/CompactFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/LargeFeaturedCollectionViewCell.hpp"

namespace zova {

void registerSpotlightCellLayouts() {
    LargeFeaturedCollectionViewCell::registerLayout();
    CompactFeaturedCollectionViewCell::registerLayout();
}

void registerSpotlightCellGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
