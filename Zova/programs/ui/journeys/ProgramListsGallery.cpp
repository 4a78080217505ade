// The opt-in list, the staging program and level lists and the device-registration prompt: their
// catalogue entries, over fixture records of their own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/NUVStagingProgramsListVC.hpp"
#include "Zova/programs/ui/journeys/OptInProgramsListViewController.hpp"
#include "Zova/programs/ui/journeys/ProgramDeviceRegistrationViewController.hpp"
#include "Zova/programs/ui/journeys/StagingProgramLevelsListViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/store/NUVGalleryStore.hpp"

namespace zova {

namespace {

// Given to the session only when `listsGallerySignIn` finds nobody signed in.
constexpr std::int64_t ListsGalleryLearner = 1077;

// The store records made below, for both the opt-in list and the staged levels, are inserted into
// this context. Its model takes in the learn entities as well as the program ones.
const std::shared_ptr<platform::ManagedObjectContext>& listsGalleryContext() {
    return galleryStoreContext("ProgramListsGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerProgramEntities(builder);
    });
}

// Leaves an existing learner alone, so opening several entries in a row signs in once at most. The
// opt-in and levels entries call it before they make their screens.
void listsGallerySignIn() {
    auto& session = NUVAppSession::sharedSession();
    if (session.learnerID()) return;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = ListsGalleryLearner;
    details->preferredLocaleCode = "en_US";
    session.setLearnerDetails(details);
}

// A program with its current level and, when given, the current sublevel's description.
std::shared_ptr<NUVProgram> listsGalleryOptInProgram(const char* title, const char* description) {
    // The records are inserted into the gallery's own context, so the screens show them without
    // any answer from the back end.
    auto context = listsGalleryContext();
    auto program = context->insert<NUVProgram>();
    program->setTitle(std::string(title));
    program->setOptInEnabled(true);
    auto level = context->insert<NUVProgramLevel>();
    // The level is marked current in two places, by its own flag and by the program's
    // `currentLevel` link. Change both together, or a screen reading one would disagree with a
    // screen reading the other.
    level->setIsCurrent(true);
    level->setProgram(program);
    program->setCurrentLevel(level);
    // A null description leaves the level without a current sublevel. The test is also what keeps
    // a null pointer from reaching the std::string constructor.
    if (description) {
        auto sublevel = context->insert<NUVProgramSublevel>();
        sublevel->setIsCurrent(true);
        sublevel->setTitleDesc(std::string(description));
        sublevel->setLevel(level);
        level->setCurrentSubLevel(sublevel);
    }
    return program;
}

void listsGalleryOptInList(platform::Window& window) {
    listsGallerySignIn();
    auto screen = std::make_shared<OptInProgramsListViewController>();
    // Three shapes of row: a short title with a description, a title and description long enough
    // to wrap, and a program with no current sublevel. They are set before the screen goes into
    // the window, so its first load finds them.
    screen->programs = std::vector<std::shared_ptr<NUVProgram>>{
        listsGalleryOptInProgram("Store leaders", "Lead your first team huddle and coach a new starter."),
        listsGalleryOptInProgram("Customer care champions: the advanced track",
                                 "Handle a difficult return from greeting to refund, then share what you learnt with the team."),
        listsGalleryOptInProgram("New starters", nullptr),
    };
    window.setRootViewController(platform::NavigationController::withRoot(screen));
}

// Built from a dictionary keyed like a back-end answer, not from a store record, so it needs no
// context. The flag only picks between the two status strings.
std::shared_ptr<const NUVLearnerProgram> listsGalleryLearnerProgram(std::int64_t id, const char* title, bool published) {
    return NUVLearnerProgram::initWithProgramDetails(platform::Dictionary{
        {"ulmarProgramID", id}, {"storeTrelbyId", 301}, {"title", title}, {"status", published ? "PUBLISHED" : "STAGED"}});
}

// The list with the back end's answer already in: the fixture programs replace whatever came.
std::shared_ptr<NUVStagingProgramsListVC> listsGalleryStagingList(platform::Window& window) {
    // The order matters: the screen goes into the window, its own loading gets a limited time to
    // end, and only then are the fixtures put in. Assigned earlier, they could be overwritten by
    // the answer. If the wait runs out the result is ignored, and the fixtures go in all the same.
    auto screen = std::make_shared<NUVStagingProgramsListVC>();
    window.setRootViewController(platform::NavigationController::withRoot(screen));
    (void)platform::RunLoop::main().runUntil([&] { return !screen->isLoading(); }, 5);
    // Two staged programs, 60 and 61, and three published ones, 10, 20 and 30, so either state has
    // something to list.
    screen->allPrograms = {
        listsGalleryLearnerProgram(60, "Visual Standards", false), listsGalleryLearnerProgram(61, "Customer Care", false),
        listsGalleryLearnerProgram(10, "Monthly Store Compliance", true), listsGalleryLearnerProgram(20, "Quarterly Store Compliance", true),
        listsGalleryLearnerProgram(30, "Opt-in Leadership Program", true),
    };
    // Setting `allPrograms` is a plain assignment, so the filter has to be run by hand for the
    // shown rows to follow it.
    screen->filterPrograms();
    return screen;
}

// Program 60's levels, listed out of order, each with its sublevels out of order.
std::shared_ptr<NUVProgram> listsGalleryStagedProgram() {
    auto context = listsGalleryContext();
    auto program = context->insert<NUVProgram>();
    program->setTitle(std::string("Visual Standards"));
    // The same id that `listsGalleryLevels` gives its screen, and that of the first staged program
    // in the list above.
    program->setUlmarProgramID(60);
    struct Made {
        std::int64_t position;
        const char* title;
        std::vector<std::pair<std::int64_t, const char*>> sublevels;
    };
    // The array order differs from the positions on purpose: by position the levels run Store
    // entrance, Window displays, Fitting rooms, and the first sublevel of Window displays is
    // Window lighting. A screen that forgot to sort would show it in the picture.
    const Made levels[] = {
        {2, "Window displays", {{3, "Greeting corner refresh"}, {1, "Window lighting"}, {2, "Seasonal window"}}},
        {1, "Store entrance", {{2, "Greet at the door"}, {3, "Entrance signage"}, {1, "Clear walkways"}}},
        {3, "Fitting rooms", {{1, "Fitting room order"}, {2, "Mirror and light check"}}},
    };
    // Each child is linked from its own side, level to program and sublevel to level, and keeps
    // its position as a field, since insertion order is not the intended one.
    for (const Made& made : levels) {
        auto level = context->insert<NUVProgramLevel>();
        level->setTitle(std::string(made.title));
        level->setDisplayPosition(made.position);
        level->setProgram(program);
        for (const auto& [position, title] : made.sublevels) {
            auto sublevel = context->insert<NUVProgramSublevel>();
            sublevel->setTitle(std::string(title));
            sublevel->setDisplayPosition(position);
            sublevel->setLevel(level);
        }
    }
    return program;
}

// The program is assigned once the screen is in the window, replacing whatever it held until then.
// `rebuildSubLevels` must come after that assignment and before the reload, or the list would be
// drawn from the earlier rows.
void listsGalleryLevels(platform::Window& window) {
    listsGallerySignIn();
    auto screen = std::make_shared<StagingProgramLevelsListViewController>();
    screen->setTitle("Visual Standards");
    screen->ulmarProgramID = 60;
    window.setRootViewController(platform::NavigationController::withRoot(screen));
    screen->program = listsGalleryStagedProgram();
    screen->rebuildSubLevels();
    screen->listView()->reloadData();
}

// The prompt over a page of ours on disk, so the picture shows a page and not the host's absence.
void listsGalleryDeviceRegistration(platform::Window& window, std::vector<RegisterOption> options) {
    // The options are set before the view is first asked for, so they are in place if loading it
    // reads them. That call's result is dropped: it is made so that the view exists before the
    // page address arrives.
    auto screen = std::make_shared<ProgramDeviceRegistrationViewController>();
    screen->setAllowedOptions(std::move(options));
    auto stack = platform::NavigationController::withRoot(screen);
    (void)screen->view();
    // Both registration entries write this same path with the same text, so the second simply
    // replaces the first.
    const std::string page = platform::AppContainer::temporaryPath() + "/device-registration.html";
    const std::string html =
        "<html><body style=\"font-family:sans-serif;margin:24px\"><h2>Register this device</h2>"
        "<p>Registering links this device to you as your program device.</p>"
        "<p>You can register it later from your account page.</p></body></html>";
    // The address is set only after a complete write. If writing fails the prompt still opens,
    // just without this page.
    if (platform::writeFileAtomically(page, platform::Data(html.begin(), html.end())))
        screen->setUrl(platform::URL::fileURL(page));
    window.setRootViewController(stack);
}

}  // namespace

void registerProgramListsLayouts() {}

// Only hands over a name and a builder for each entry; the builders are not run here, so no store
// or screen is made at registration.
void registerProgramListsGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.optInList", listsGalleryOptInList);
    catalogue.registerScreen("programs.staging.programs", [](platform::Window& window) {
        // What shows until the back end answers.
        auto screen = listsGalleryStagingList(window);
        screen->allPrograms.clear();
        screen->filterPrograms();
        screen->setIsLoading(true);
    });
    catalogue.registerScreen("programs.staging.programs.published", [](platform::Window& window) {
        auto screen = listsGalleryStagingList(window);
        // Search text and segment are both set before `scopeChanged` runs, so one pass sees the
        // two together. Of the published fixtures, the monthly and quarterly compliance programs
        // have "store" in their titles and the leadership one does not.
        screen->searchController->searchBar()->setText("store");
        screen->segmentedControl->setSelectedSegmentIndex(1);
        screen->scopeChanged();
    });
    catalogue.registerScreen("programs.staging.levels", listsGalleryLevels);
    // This entry and the account one differ only in the first choice offered: DontRegister here,
    // Cancel there.
    catalogue.registerScreen("programs.deviceRegistration", [](platform::Window& window) {
        listsGalleryDeviceRegistration(window, {RegisterOption::DontRegister, RegisterOption::Register});
    });
    catalogue.registerScreen("programs.deviceRegistration.account", [](platform::Window& window) {
        listsGalleryDeviceRegistration(window, {RegisterOption::Cancel, RegisterOption::Register});
    });
}

}  // namespace zova
