#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerDashboardOverviewLayouts() {}
void registerDashboardOverviewGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
