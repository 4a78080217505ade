// The screens a dashboard tap opens are catalogued beside them (ProgramJourneyGallery:
// "programs.journey", "programs.taskList"); the dashboard adds no entry of its own here.

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerDashboardSelectionGallery(platform::ScreenCatalogue&) {}

}  // namespace zova
