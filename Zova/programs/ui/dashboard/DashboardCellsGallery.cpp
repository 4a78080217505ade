#include "Zova/programs/ui/ProgramsRegistration.hpp"

#include "Zova/programs/ui/dashboard/ProgramStreakCell.hpp"

namespace zova {

void registerDashboardCellsLayouts() { ProgramStreakCell::registerLayout(); }

void registerDashboardCellsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
