#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerDashboardCellsLayouts() {}

void registerDashboardCellsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
