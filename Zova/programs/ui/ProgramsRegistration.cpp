/*
 * Gathers the registration functions of the separate program pieces into three calls: one for
 * layouts, one for catalogue entries and one for screen hooks. The catalogue call runs the layout
 * call itself, while the hooks are independent of both and need a call of their own.
 */
#include "Zova/programs/ui/ProgramsRegistration.hpp"

#include "Zova/events/ui/EventSessionDetailViewController.hpp"
#include "Zova/programs/ui/NUVProgramScreens.hpp"
#include "Zova/programs/ui/ProgramsGallery.hpp"

namespace zova {

// A new piece with a layout needs its call here, or its cells and views have no layout to load
// from.
void registerProgramsLayouts() {
    registerDashboardHeaderLayouts();
    registerDashboardCellsLayouts();
    registerDashboardRowsLayouts();
    registerDashboardHistoryLayouts();
    registerDashboardOverviewLayouts();
    registerOlderDashboardLayouts();
    registerOtherProgramCellsLayouts();
    registerUpNextCompletedLayouts();
    registerLearningPathCellLayouts();
    registerLearnerPathPresentationLayouts();
    registerDashboardViewsLayouts();
    registerProgramHistoryLayouts();
    registerProgramDetailLayouts();
    registerProgramJourneyLayouts();
    registerProgramCardsLayouts();
    registerJourneyDetailLayouts();
    registerActivityDetailLayouts();
    registerProgramListsLayouts();
}

// The layouts go first, so that any catalogue entry opened later finds them. The dashboard screen
// and the learning path screen have an entry here but no layout call of their own above.
void registerProgramsScreens(platform::ScreenCatalogue& catalogue) {
    registerProgramsLayouts();
    registerProgramsGallery(catalogue);
    registerDashboardHeaderGallery(catalogue);
    registerDashboardCellsGallery(catalogue);
    registerDashboardRowsGallery(catalogue);
    registerDashboardScreenGallery(catalogue);
    registerDashboardHistoryGallery(catalogue);
    registerDashboardOverviewGallery(catalogue);
    registerOlderDashboardGallery(catalogue);
    registerOtherProgramCellsGallery(catalogue);
    registerUpNextCompletedGallery(catalogue);
    registerLearningPathCellGallery(catalogue);
    registerLearnerPathPresentationGallery(catalogue);
    registerLearningPathScreenGallery(catalogue);
    registerDashboardViewsGallery(catalogue);
    registerProgramHistoryGallery(catalogue);
    registerProgramDetailGallery(catalogue);
    registerProgramJourneyGallery(catalogue);
    registerProgramCardsGallery(catalogue);
    registerJourneyDetailGallery(catalogue);
    registerActivityDetailGallery(catalogue);
    registerProgramListsGallery(catalogue);
}

// Until this has run, neither hook has the handler given here.
void installProgramScreenHooks() {
    installProgramDashboardHook();
    // A course entry opens the events' session screen (this library links the events ui).
    NUVProgramScreens::sessionDetailHook().install([](const NUVProgramScreens::SessionDetail& detail) -> NUVProgramScreens::Screen {
        return EventSessionDetailViewController::make(detail);
    });
}

}  // namespace zova
