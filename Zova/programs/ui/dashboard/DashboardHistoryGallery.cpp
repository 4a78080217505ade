#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerDashboardHistoryLayouts() {}
void registerDashboardHistoryGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
