#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramWrapperCell.hpp"
#include "Zova/search/ui/SearchCompactCell.hpp"

namespace zova {

void registerDashboardRowsLayouts() {
    ProgramWrapperCell::registerLayout();
    registerSearchCompactCellLayouts();
}

void registerDashboardRowsGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
