#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/discover/ui/CollectionWrapperCell.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"

namespace zova {

void registerDiscoverHeaderLayouts() {
    TitleSupplementaryView::registerLayout();
    CollectionWrapperCell::registerLayout();
}

void registerDiscoverHeaderGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
