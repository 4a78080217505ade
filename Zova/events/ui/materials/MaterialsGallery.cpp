#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/materials/CourseMaterialsListCell.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"

namespace zova {

void registerMaterialsLayouts() {
    CourseMaterialsListCell::registerLayout();
    if (!platform::LayoutResource::exists(SectionHeaderView::LayoutName)) SectionHeaderView::registerLayout();
}

void registerMaterialsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
