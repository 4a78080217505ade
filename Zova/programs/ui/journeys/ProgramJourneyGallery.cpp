// The journey with its Leave action, and the task list: their layouts and catalogue entries.
// "programs.journey" (four levels, the current one second from the bottom, a program that lets
// the learner leave), "programs.journey.withoutManage" (the same program without leaving) and
// "programs.taskList" (a sublevel's open tasks: new, due soon, done, no end date) pushed over a
// dashboard stand-in; `--profile tablet` and `--category` show the wide and the large-text forms.
// Records live in a throwaway store context, on the catalogue's manual clock.

#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/cells/ProgramJourneyCell.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/ProgramJourneyViewController.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCell.hpp"
#include "Zova/programs/ui/journeys/TaskListViewController.hpp"
#include "Zova/store/NUVGalleryStore.hpp"

namespace zova {

namespace {

// One day in milliseconds, the unit of the clock value it is added to: 24 * 60 * 60 * 1000. It is
// 64-bit because 25 days, 2,160,000,000, would already overflow a signed 32-bit integer.
constexpr std::int64_t JourneyGalleryDay = 86'400'000;

// Both the journey and the task list builders take their records from this one named context, so
// programs, levels and tasks can be linked to each other. The callback registers the entities the
// model needs before records of those types are inserted.
const std::shared_ptr<platform::ManagedObjectContext>& journeyGalleryContext() {
    return galleryStoreContext("ProgramJourneyGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerProgramEntities(builder);
    });
}

// Inserts a new program with its four levels on each call, so opening a second screen does not
// alter the first one's program. allowsLeaving changes only the opt-out switch; the resource ID is
// set either way.
std::shared_ptr<NUVProgram> journeyGalleryProgram(bool allowsLeaving) {
    auto context = journeyGalleryContext();
    auto program = context->insert<NUVProgram>();
    program->setTitle(std::string("Opt-in Leadership Program"));
    program->setUlmarProgramID(std::int64_t{30});
    program->setOptOutEnabled(allowsLeaving);
    program->setOptOutResourceID(std::int64_t{4001});
    struct Level {
        const char* title;
        const char* message;
        std::int64_t position;
    };
    // Positions count from 0 while the titles count from 1, so "Level 2" has position 1.
    for (const Level& made : {Level{"Level 1: New starter", "You started here", 0},
                              Level{"Level 2: Team member", "You are here: two activities to go", 1},
                              Level{"Level 3: Team lead", "Lead the morning huddle and coach a new starter", 2},
                              Level{"Level 4: Store leader", "Run the store for a week with your manager", 3}}) {
        auto level = context->insert<NUVProgramLevel>();
        level->setTitle(std::string(made.title));
        level->setLevelMessageJourney(std::string(made.message));
        level->setDisplayPosition(made.position);
        level->setProgram(program);
        // Exactly one entry has position 1, so the current level is set once, to "Level 2: Team
        // member". journeyGalleryScreen reads it back from the program, which keeps the two in
        // agreement.
        if (made.position == 1) program->setCurrentLevel(level);
    }
    return program;
}

// Returns a factory and does not build the screen: records are inserted when the catalogue opens
// the entry, not when it is registered. The flag is captured by value because the parameter is
// gone by then.
platform::ScreenCatalogue::Factory journeyGalleryScreen(bool allowsLeaving) {
    return [allowsLeaving](platform::Window& window) {
        auto program = journeyGalleryProgram(allowsLeaving);
        auto journey = std::make_shared<ProgramJourneyViewController>(std::make_shared<platform::GridLayout>());
        // The details are assigned before the screen is presented, so they are there when its view
        // loads. 0.4 puts the learner 40 percent of the way through level 2.
        journey->journeyDetails = ProgramJourneyDetails{program, program->currentLevel(), 0.4f};
        // As the dashboard presents it: in a navigation controller of its own, over a stand-in.
        auto below = std::make_shared<platform::ViewController>();
        window.setRootViewController(platform::NavigationController::withRoot(below));
        below->present(platform::NavigationController::withRoot(journey), false);
    };
}

void journeyGalleryTaskList(platform::Window& window) {
    auto context = journeyGalleryContext();
    auto program = journeyGalleryProgram(false);
    // Read once, so the end dates of all the tasks are offsets from the same instant. The two-day
    // task, for example, ends at now + 172,800,000.
    const auto now = platform::Clock::shared().now().millisecondsSince1970();
    struct Task {
        const char* title;
        std::optional<std::int64_t> endIn;
        bool viewed;
        bool completed;
    };
    std::vector<std::shared_ptr<NUVProgramTask>> tasks;
    std::int64_t id = 5001;
    // The first task is new because it is unviewed, with 20 days left. The second is viewed and
    // ends in 2 days, so it is due soon. The third has a close end date too but is completed, and
    // the last is viewed and open with no end date.
    for (const Task& made : {Task{"Walk the sales floor with a new starter", 20 * JourneyGalleryDay, false, false},
                             Task{"Plan next week's rota", 2 * JourneyGalleryDay, true, false},
                             Task{"Review the store's customer feedback and agree two changes with the team", 3 * JourneyGalleryDay, true, true},
                             Task{"Read the leadership handbook", std::nullopt, true, false}}) {
        auto task = context->insert<NUVProgramTask>();
        task->setTitle(std::string(made.title));
        // Gives the tasks distinct IDs, 5001 to 5004 in list order.
        task->setRecommendationID(id++);
        // An empty endIn leaves the end date unset, which differs from an offset of zero: that
        // would make the task end right now.
        if (made.endIn) task->setEndDate(now + *made.endIn);
        task->setIsViewed(made.viewed);
        task->setCompleted(made.completed);
        task->setProgram(program);
        tasks.push_back(task);
    }
    auto below = std::make_shared<platform::ViewController>();
    below->setTitle(program->title().value_or(std::string()));
    auto navigation = platform::NavigationController::withRoot(below);
    auto list = std::make_shared<TaskListViewController>(std::make_shared<platform::GridLayout>());
    list->tasks = tasks;
    // Assigning tasks is a plain member write that tells the grid nothing, so the reload must
    // follow it for the grid to count the four tasks.
    list->gridView()->reloadData();
    navigation->pushViewController(list, false);
    window.setRootViewController(navigation);
}

}  // namespace

// Registers the layouts the gallery's screens load their cells and headers from, so it has to run
// before one of those screens is opened.
void registerProgramJourneyLayouts() {
    ProgramTaskCell::registerLayout();
    ProgramJourneyCell::registerLayout();
    TitleSupplementaryView::registerLayout();
}

// The two journey entries call journeyGalleryScreen now to get a factory each, differing only in
// the flag. The task list needs no setting, so its function is passed as the factory itself.
void registerProgramJourneyGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.journey", journeyGalleryScreen(true));
    catalogue.registerScreen("programs.journey.withoutManage", journeyGalleryScreen(false));
    catalogue.registerScreen("programs.taskList", journeyGalleryTaskList);
}

}  // namespace zova
