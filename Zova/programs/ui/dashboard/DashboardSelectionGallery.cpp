// The screens a dashboard tap opens, in their least form, in the screen catalogue:
// "programs.journey" (a program's journey: the level and its progress, in its own navigation
// controller as the dashboard presents it) and "programs.tasklist" (a sublevel's open list
// tasks, pushed over a dashboard stand-in). Records live in a throwaway store context.

#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/ProgramJourneyViewController.hpp"
#include "Zova/programs/ui/journeys/TaskListViewController.hpp"
#include "Zova/store/NUVGalleryStore.hpp"

namespace zova {

namespace {

const std::shared_ptr<platform::ManagedObjectContext>& selectionGalleryContext() {
    return galleryStoreContext("ProgramDashboardSelectionGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerProgramEntities(builder);
    });
}

std::shared_ptr<NUVProgram> selectionGalleryProgram() {
    auto context = selectionGalleryContext();
    auto program = context->insert<NUVProgram>();
    program->setTitle(std::string("Store leaders"));
    auto level = context->insert<NUVProgramLevel>();
    level->setTitle(std::string("Level 2: Team lead"));
    program->setCurrentLevel(level);
    return program;
}

void selectionGalleryJourney(platform::Window& window) {
    auto program = selectionGalleryProgram();
    auto journey = std::make_shared<ProgramJourneyViewController>(std::make_shared<platform::GridLayout>());
    journey->journeyDetails = ProgramJourneyDetails{program, program->currentLevel(), 0.4f};
    window.setRootViewController(platform::NavigationController::withRoot(journey));
}

void selectionGalleryTaskList(platform::Window& window) {
    auto context = selectionGalleryContext();
    auto program = selectionGalleryProgram();
    std::vector<std::shared_ptr<NUVProgramTask>> tasks;
    for (const char* title : {"Walk the sales floor with a new starter", "Plan next week's rota",
                              "Review the store's customer feedback and agree two changes with the team"}) {
        auto task = context->insert<NUVProgramTask>();
        task->setTitle(std::string(title));
        task->setProgram(program);
        tasks.push_back(task);
    }
    auto below = std::make_shared<platform::ViewController>();
    below->setTitle(program->title().value_or(std::string()));
    auto navigation = platform::NavigationController::withRoot(below);
    auto list = std::make_shared<TaskListViewController>(std::make_shared<platform::GridLayout>());
    list->tasks = tasks;
    list->gridView()->reloadData();
    navigation->pushViewController(list, false);
    window.setRootViewController(navigation);
}

}  // namespace

void registerDashboardSelectionGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.journey", selectionGalleryJourney);
    catalogue.registerScreen("programs.tasklist", selectionGalleryTaskList);
}

}  // namespace zova
