#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The program cells' layout resources, registered in code (from the app wiring).
void registerProgramCellLayouts();

// The program cells in the screen catalogue, each with fixture data.
void registerProgramCellScreens(platform::ScreenCatalogue& catalogue);

// Each group of cells' own part of the above.
void registerOptInCellLayouts();
void registerOptInCellGallery(platform::ScreenCatalogue& catalogue);
void registerOptInProgramGallery(platform::ScreenCatalogue& catalogue);
void registerDetailCellLayouts();
void registerDetailCellGallery(platform::ScreenCatalogue& catalogue);
void registerMembershipJourneyCellLayouts();
void registerMembershipJourneyCellGallery(platform::ScreenCatalogue& catalogue);
void registerProgressCellLayouts();

}  // namespace zova
