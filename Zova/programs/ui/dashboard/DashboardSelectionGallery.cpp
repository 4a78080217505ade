#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerDashboardSelectionGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
