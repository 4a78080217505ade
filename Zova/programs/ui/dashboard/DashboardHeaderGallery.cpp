#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerDashboardHeaderLayouts() {}

void registerDashboardHeaderGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
