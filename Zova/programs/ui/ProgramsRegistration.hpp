/*
 * Declares the three entry points for the whole set of program screens, followed by the functions
 * of the single pieces that they call. Callers outside normally need only the first three. A piece
 * usually comes as a pair, one function that registers its layouts and takes nothing, and one that
 * adds its entries to the catalogue it is given.
 */
#pragma once

namespace platform {
// A forward declaration is enough because the catalogue is only passed by reference here.
class ScreenCatalogue;
}

namespace zova {

// The program screens' layout resources, registered in code (from the app wiring).
void registerProgramsLayouts();

// The program screens and cells in the screen catalogue, each with fixture data.
void registerProgramsScreens(platform::ScreenCatalogue& catalogue);

// The content-screen hooks this library answers (the program dashboard for the entity router).
void installProgramScreenHooks();

// Each piece's own part of the above.
void registerDashboardHeaderLayouts();
void registerDashboardHeaderGallery(platform::ScreenCatalogue& catalogue);
void registerDashboardCellsLayouts();
void registerDashboardCellsGallery(platform::ScreenCatalogue& catalogue);
void registerDashboardRowsLayouts();
void registerDashboardRowsGallery(platform::ScreenCatalogue& catalogue);
// Has no layout function beside it, unlike most of the pieces here.
void registerDashboardScreenGallery(platform::ScreenCatalogue& catalogue);
// Called through installProgramScreenHooks, not through the layout or catalogue calls.
void installProgramDashboardHook();
void registerDashboardHistoryLayouts();
void registerDashboardHistoryGallery(platform::ScreenCatalogue& catalogue);
void registerDashboardOverviewLayouts();
void registerDashboardOverviewGallery(platform::ScreenCatalogue& catalogue);
void registerOlderDashboardLayouts();
void registerOlderDashboardGallery(platform::ScreenCatalogue& catalogue);
// Registers the recommended card's layout only. The gallery function below adds the progress
// cells' layouts itself, so its entry depends on both.
void registerOtherProgramCellsLayouts();
void registerOtherProgramCellsGallery(platform::ScreenCatalogue& catalogue);
void registerUpNextCompletedLayouts();
void registerUpNextCompletedGallery(platform::ScreenCatalogue& catalogue);
void registerLearningPathCellLayouts();
void registerLearningPathCellGallery(platform::ScreenCatalogue& catalogue);
void registerLearnerPathPresentationLayouts();
void registerLearnerPathPresentationGallery(platform::ScreenCatalogue& catalogue);
// Another entry without a layout function of its own.
void registerLearningPathScreenGallery(platform::ScreenCatalogue& catalogue);
void registerDashboardViewsLayouts();
void registerDashboardViewsGallery(platform::ScreenCatalogue& catalogue);
void registerProgramHistoryLayouts();
void registerProgramHistoryGallery(platform::ScreenCatalogue& catalogue);
void registerProgramDetailLayouts();
void registerProgramDetailGallery(platform::ScreenCatalogue& catalogue);
void registerProgramJourneyLayouts();
void registerProgramJourneyGallery(platform::ScreenCatalogue& catalogue);
void registerProgramCardsLayouts();
void registerProgramCardsGallery(platform::ScreenCatalogue& catalogue);
void registerJourneyDetailLayouts();
void registerJourneyDetailGallery(platform::ScreenCatalogue& catalogue);
void registerActivityDetailLayouts();
void registerActivityDetailGallery(platform::ScreenCatalogue& catalogue);
void registerProgramListsLayouts();
void registerProgramListsGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
