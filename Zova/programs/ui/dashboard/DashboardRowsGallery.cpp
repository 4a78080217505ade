#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerDashboardRowsLayouts() {}

void registerDashboardRowsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
