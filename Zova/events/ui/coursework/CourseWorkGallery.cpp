#include "Zova/events/ui/EventsGroups.hpp"

#include "Zova/events/ui/coursework/CourseWorkCollectionViewController.hpp"
#include "Zova/events/ui/coursework/EventBannerCollectionViewCell.hpp"

namespace zova {

void registerCourseWorkLayouts() {
    EventBannerCollectionViewCell::registerLayout();
    CourseWorkCollectionViewController::registerScreen();
}

void registerCourseWorkGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
