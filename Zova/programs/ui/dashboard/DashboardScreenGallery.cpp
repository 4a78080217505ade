// The dashboard in the screen catalogue, and the entity router's program route: Discover's hook
// makes this library's dashboard, so Discover never depends on the programs screens.

#include <memory>

#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewControllerV2.hpp"

namespace zova {

void registerDashboardScreenGallery(platform::ScreenCatalogue&) {}

void installProgramDashboardHook() {
    // Pushed or presented by the router itself (its modal flag); the screen only needs the record.
    ContentScreenHooks::programDashboardHook().install([](const ProgramWithDetails& details) -> ContentScreenHooks::Screen {
        auto screen = std::make_shared<ProgramDashboardViewControllerV2>();
        screen->program = details.program;
        screen->programWithDetails = details;
        screen->programDataController.reset();
        return screen;
    });
}

}  // namespace zova
