// The history rows and the two history screens: their layouts and catalogue entries.

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/NUVProgramHistoryVC.hpp"
#include "Zova/programs/ui/journeys/ProgramDetailHistoryBadgeCell.hpp"

namespace zova {

void registerProgramHistoryLayouts() {
    ProgramDetailHistoryBadgeCell::registerLayout();
    NUVProgramHistoryVC::registerLayouts();
    (void)NUVProgramHistoryVC::registerScreen();
}

void registerProgramHistoryGallery(platform::ScreenCatalogue& catalogue) {
    (void)catalogue;
}

}  // namespace zova
