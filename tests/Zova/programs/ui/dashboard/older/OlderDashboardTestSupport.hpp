#pragma once
// The older dashboard made from its scene over the dashboard fixtures (programs 10 monthly with
// compliance tasks and a pending sublevel, 20 quarterly, 50 and 52 without compliance, all of
// store 301) on their day, in a phone window over a navigation controller. Records are changed
// on the program store's background context, as an import would.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/resources/SceneResource.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewController.hpp"
#include "tests/Zova/programs/ui/dashboard/screen/DashboardScreenTestSupport.hpp"

namespace olderdashboardtest {

using dashboardscreentest::DashboardScreenTest;
using zova::ProgramDashboardViewController;
using Kind = ProgramDashboardViewController::SectionKind;
using zovatest::ProgramDashboardRoutes;
using zova::backend::BackendReply;

// Records are changed on the background context, so only what reads that context: never a
// query that goes through the main context (the compliance ones).

// The fixtures' day: 2026-07-15 16:00 UTC.
constexpr double FixtureNow = 1'784'131'200;
constexpr std::int64_t Store = ProgramDashboardRoutes::StoreID;

class OlderDashboardTest : public DashboardScreenTest {
protected:
    void SetUp() override {
        DashboardScreenTest::SetUp();
        platform::Clock::shared().set(platform::Date{FixtureNow});
        // A fresh scene registry, so the scene is built with the screen on its first use here.
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerProgramsLayouts();
        useDashboardFixtures();
        // The fixtures' tasks are stored as not available (their content is not stored here):
        // made available, and the current sublevels without the flag (which counts as visible).
        for (std::int64_t programID : {10, 20, 52}) makeAvailable(programID);
    }
    // A refresh stores them as the back end sends them again.
    void makeAvailable(std::int64_t programID) {
        editStored(programID, [](zova::NUVProgram& program) {
            for (const auto& task : program.tasks().objects()) task->setIsVisible(true);
            if (auto sublevel = program.currentSublevel()) sublevel->setIsVisible(std::nullopt);
        });
    }
    void TearDown() override {
        platform::Accessibility::shared().setSettings({});
        DashboardScreenTest::TearDown();
        zova::NUVStoryboardAdditions::resetForTesting();
    }

    static std::shared_ptr<ProgramDashboardViewController> fromScene() {
        auto scene = platform::SceneResource::named(ProgramDashboardViewController::SceneName);
        return scene ? std::dynamic_pointer_cast<ProgramDashboardViewController>(scene->instantiateInitialViewController()) : nullptr;
    }
    // Made from the scene and given the ids; waits for the store's answer.
    std::shared_ptr<ProgramDashboardViewController> loaded(std::int64_t programID) {
        auto screen = fromScene();
        EXPECT_TRUE(screen);
        if (!screen) return std::make_shared<ProgramDashboardViewController>();
        screen->setProgramWithUlmarProgramID(programID, Store);
        EXPECT_TRUE(settleUntil([&] { return screen->program != nullptr; }));
        return screen;
    }
    bool quiet(const std::shared_ptr<ProgramDashboardViewController>& screen) {
        bool ok = settleUntil(
            [&] { return !screen->isRefreshAlreadyInProgress && zova::NUVNetworkService::runningServicesCount() == 0; });
        settle();
        return ok;
    }
    // Loaded, pushed, refreshed and laid out.
    std::shared_ptr<ProgramDashboardViewController> open(std::int64_t programID) {
        auto screen = loaded(programID);
        navigation->pushViewController(screen, false);
        driver->runUntilIdle();
        EXPECT_TRUE(quiet(screen));
        // The refresh stored the tasks as unavailable again: available, and read again.
        makeAvailable(programID);
        screen->viewWillAppear(false);
        settle();
        layOut(*screen);
        return screen;
    }
    void layOut(ProgramDashboardViewController& screen) {
        driver->settle();
        screen.view()->layoutIfNeeded();
    }

    // Changes the stored program on the background context and saves; the main context has it
    // once the save has reached it.
    void editStored(std::int64_t programID, const std::function<void(zova::NUVProgram&)>& change) {
        std::atomic<bool> done{false};
        zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(programID, Store, [&](const auto& program) {
            if (program) {
                change(*program);
                EXPECT_TRUE(program->managedObjectContext()->save());
            }
            done = true;
        });
        ASSERT_TRUE(settleUntil([&] { return done.load(); }));
        settle();
    }

    // A tap on the item's cell as shown (scrolled to first).
    bool tapItem(ProgramDashboardViewController& screen, Kind kind, std::size_t item) {
        auto section = indexOf(screen, kind);
        if (!section) return false;
        auto grid = screen.gridView();
        const auto path = platform::IndexPath::forItem(item, *section);
        grid->scrollToItem(path, 0, false);
        driver->runUntilIdle();
        auto cell = grid->cellForItem(path);
        if (!cell) return false;
        bool tapped = driver->tap(cell);
        settle();
        return tapped;
    }

    static bool spinning(const ProgramDashboardViewController& screen) { return zova::isActivityIndicatorVisible(screen); }

    static std::vector<std::string> taskTitles(const ProgramDashboardViewController& screen) {
        std::vector<std::string> titles;
        for (const auto& entry : screen.programTasks) {
            auto collection = std::dynamic_pointer_cast<zova::NUVProgramCollection>(entry);
            titles.push_back(collection ? collection->title().value_or("") : "?");
        }
        return titles;
    }
    static std::optional<std::size_t> indexOf(const ProgramDashboardViewController& screen, Kind kind) {
        for (std::size_t i = 0; i < screen.sections.size(); ++i)
            if (screen.sections[i] == kind) return i;
        return std::nullopt;
    }
};

}  // namespace olderdashboardtest
