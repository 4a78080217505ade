// The opt-in list of 40 programs on the phone: the screen made, its one section built (which
// measures one prototype card per program, as the list does on every layout pass) and a screenful
// laid out; against 40 plain labels of the same titles laid out in a stack in the same window.
// The ratio is what measuring each card ahead costs.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/programs/cells/OptInProgramListCell.hpp"
#include "Zova/programs/cells/ProgramCellsRegistration.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/OptInProgramsListViewController.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/programs/BenchProgramReply.hpp"

namespace {

using namespace benchprograms;

constexpr int OptInPrograms = 40;

// Empties the main loop's queue, so that work left by one screen does not run during the next.
void optInSettle() {
    while (platform::RunLoop::main().drainOnce()) {
    }
}

// One window and one set of stored programs for both benchmarks, so that they differ only in the
// views they build.
struct OptInBench {
    std::shared_ptr<platform::Application> app = std::make_shared<platform::Application>();
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::vector<std::shared_ptr<zova::NUVProgram>> programs;

    OptInBench() {
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        // Both registrations come before any screen is made, since the list and its prototype card
        // need their layouts.
        zova::registerProgramCellLayouts();
        zova::registerProgramsLayouts();
        store = world().openWithLearnRecords();
        auto context = store->mainObjectContext();
        for (int p = 1; p <= OptInPrograms; ++p) {
            auto program = context->insert<zova::NUVProgram>();
            // Every third program, 13 of the 40, gets the long title, as in "Program 3: the longer
            // track for store leaders". Cards of unequal height keep one measurement from standing
            // for all.
            program->setTitle("Program " + std::to_string(p) + (p % 3 ? "" : ": the longer track for store leaders"));
            program->setOptInEnabled(true);
            auto level = context->insert<zova::NUVProgramLevel>();
            level->setIsCurrent(true);
            level->setProgram(program);
            // The current level is recorded twice, as a flag on the level and as a link from the
            // program. The sublevel below follows the same pattern.
            program->setCurrentLevel(level);
            auto sublevel = context->insert<zova::NUVProgramSublevel>();
            sublevel->setIsCurrent(true);
            // Odd programs get the short text and even ones the long. With the title rule this
            // repeats every six programs and covers all four pairings of short and long.
            sublevel->setTitleDesc(std::string(p % 2 ? "Lead your first huddle." : "Handle a return from greeting to refund, then share it."));
            sublevel->setLevel(level);
            level->setCurrentSubLevel(sublevel);
            programs.push_back(program);
        }
        if (!context->save()) std::abort();
    }
    // Screens go before the window, and the programs are released before the store that holds
    // their records is destroyed with the members.
    ~OptInBench() {
        window->setRootViewController(nullptr);
        optInSettle();
        window->setHidden(true);
        window.reset();
        platform::Application::setShared(nullptr);
        programs.clear();
        World::useStore(nullptr);
        optInSettle();
    }
};

// Built by whichever benchmark asks first, ahead of its timing loop, and kept for the other.
OptInBench& bench() {
    static OptInBench* shared = new OptInBench();
    return *shared;
}

void BM_OptInListScreenful(benchmark::State& state) {
    auto& b = bench();
    std::size_t cells = 0;
    for (auto _ : state) {
        auto screen = std::make_shared<zova::OptInProgramsListViewController>();
        // Set before the screen enters the window, so its first layout already has all 40
        // programs.
        screen->programs = b.programs;
        b.window->setRootViewController(platform::NavigationController::withRoot(screen));
        b.window->layoutIfNeeded();
        // The pushed screen appears on the next turns of the loop; its grid lays out after that.
        optInSettle();
        screen->gridView()->layoutIfNeeded();
        cells = screen->gridView()->visibleCells().size();
        // An empty grid would give a very fast and meaningless time.
        if (cells == 0) std::abort();
        // Taking the screen down is inside the timed loop here and in the label benchmark, so both
        // times include it.
        b.window->setRootViewController(nullptr);
        optInSettle();
    }
    state.counters["cards_shown"] = static_cast<double>(cells);
}

void BM_SameTitlesAsLabels(benchmark::State& state) {
    auto& b = bench();
    std::vector<std::string> titles;
    // Titles are copied out before the loop, so the label side times no store access. A program
    // without a title would give an empty label.
    for (const auto& program : b.programs) titles.push_back(program->title().value_or(""));
    for (auto _ : state) {
        auto root = std::make_shared<platform::ViewController>();
        auto stack = std::make_shared<platform::StackView>();
        stack->setAxis(platform::LayoutAxis::Vertical);
        // All 40 labels are laid out, not just a screenful, to match a list that measures a card
        // for every program.
        for (const auto& title : titles) {
            auto label = std::make_shared<platform::Label>();
            label->setText(title);
            label->setNumberOfLines(0);
            stack->addArrangedSubview(label);
        }
        stack->setFrame(b.window->bounds());
        root->view()->addSubview(stack);
        b.window->setRootViewController(platform::NavigationController::withRoot(root));
        b.window->layoutIfNeeded();
        optInSettle();
        b.window->setRootViewController(nullptr);
        optInSettle();
    }
}

// These are separate benchmarks, so the ratio comes from dividing their reported times; no counter
// holds it.
BENCHMARK(BM_OptInListScreenful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameTitlesAsLabels)->Unit(benchmark::kMillisecond);

}  // namespace
