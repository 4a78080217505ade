#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/achievements/ui/AchievementBadgesCell.hpp"
#include "Zova/collections/ui/AlsoFeaturedInFooterView.hpp"
#include "Zova/collections/ui/CollectionCell.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"

namespace zova {

void registerAlsoFeaturedInLayouts() {
    AlsoFeaturedInFooterView::registerLayout();
    CollectionCell::registerLayout();
    AchievementBadgesCell::registerLayout();
    // The rows' headers; Discover registers it too where its screens are wired.
    if (!platform::LayoutResource::exists(TitleSupplementaryView::LayoutName)) TitleSupplementaryView::registerLayout();
}

void registerAlsoFeaturedInGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
