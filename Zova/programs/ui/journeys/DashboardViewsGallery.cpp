// The dashboards' small views (action row, compliance circle, section header and footer, workshop note, warning line, more-resources header): their layouts and catalogue entries.

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerDashboardViewsLayouts() {}

void registerDashboardViewsGallery(platform::ScreenCatalogue& catalogue) {
    (void)catalogue;
}

}  // namespace zova
