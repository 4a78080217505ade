// The journey screen over a program of 48 levels with one sublevel each in the store: the screen
// made as the dashboard makes it (its journey details from the stored program), presented in its
// navigation controller and a phone screenful laid out. Against the same 48 levels read with
// plain SQLite from the store's own file (title, journey message, position, hidden) and laid out
// as labels in a stack, the same screenful, in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/ProgramJourneyViewController.hpp"
#include "bench/programs/DashboardBenchRows.hpp"

namespace {

using namespace benchprograms;

// Must stay in step with the hidden rule in fillJourney: indexes 6, 13, 20, 27, 34 and 41 are
// hidden, which is 48 / 7 = 6 levels, so 42 are left for the baseline to read.
constexpr int JourneyLevels = 48;
// The one key shared by the insert, the lookup on the main context and the baseline's query.
constexpr std::int64_t JourneyProgram = 4800;

// Aborts instead of returning an error, because figures taken over missing records would still
// look like a result.
[[noreturn]] void journeyFail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::abort();
}

// Runs queued main loop work until drainOnce reports that none is left. Work that kept queueing
// itself again would keep this from returning.
void journeySettle() {
    while (platform::RunLoop::main().drainOnce()) {
    }
}

// Takes its own copy, so the sort leaves the caller's samples in order. An even count gives the
// upper of the two middle values: with 10 samples that is index 5, the sixth smallest. No samples
// give 0.
double journeyMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The program, its levels (every seventh hidden) and a sublevel under each, saved through the store.
void fillJourney(zova::NUVPersistentStore& store) {
    auto context = store.newBackgroundContext();
    // The constructor looks the program up as soon as this function returns, so the inserts and
    // the save have to be finished by then.
    context->performAndWait([&] {
        auto program = context->insert<zova::NUVProgram>();
        program->setLearnerID(Learner);
        program->setUlmarProgramID(JourneyProgram);
        program->setStoreTrelbyID(Store);
        program->setTitle(std::string("Bench journey"));
        program->setOptOutEnabled(true);
        for (int l = 0; l < JourneyLevels; ++l) {
            auto level = context->insert<zova::NUVProgramLevel>();
            // Level ids run from 480000 to 480047, one per index.
            level->setLevelID(JourneyProgram * 100 + l);
            level->setTitle("Level " + std::to_string(l + 1));
            level->setLevelMessageJourney("Two activities and a review to reach level " + std::to_string(l + 2));
            level->setDisplayPosition(l);
            // The baseline expects JourneyLevels - JourneyLevels / 7 rows, so a change to this
            // rule has to be made there too.
            level->setHidden(l % 7 == 6);
            level->setProgram(program);
            // showScreen passes program->currentLevel() into the journey details, so one level has
            // to be marked.
            if (l == 20) program->setCurrentLevel(level);
            auto sublevel = context->insert<zova::NUVProgramSublevel>();
            sublevel->setTitle("Sublevel of level " + std::to_string(l + 1));
            sublevel->setLevel(level);
        }
        if (!context->save()) journeyFail("the journey's records were not saved");
    });
}

// Holds what both sides share: one window, one store and a second connection to the store's file.
// The constructor goes from application to window to layouts to filled store, and each step relies
// on those before it.
struct JourneyBench {
    std::shared_ptr<platform::Application> app = std::make_shared<platform::Application>();
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::unique_ptr<Db> raw;
    // Declared after the store, so member destruction releases this object before the store it
    // came from.
    std::shared_ptr<zova::NUVProgram> program;

    JourneyBench() {
        // Swallows console messages, so that writing them does not add to the measured times.
        zova::NUVConsole::setSink([](zova::NUVConsole::Level, const std::string&) {});
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        zova::registerProgramsLayouts();
        store = world().openWithLearnRecords();
        fillJourney(*store);
        journeySettle();
        // Fetched again on the main context, because the object inserted above belongs to a
        // background one. The test below covers both a failed fetch and a fetch that matched
        // nothing.
        auto found = store->mainObjectContext()->first<zova::NUVProgram>(zova::NUVProgram::ulmarProgramIDKey == JourneyProgram);
        if (!found || !*found) journeyFail("the stored program was not found");
        program = *found;
        // Opened once the records are saved, so the plain connection sees the same levels as the
        // screen.
        raw = std::make_unique<Db>(zova::NUVPersistentStore::commonDatabasePath());
    }
    ~JourneyBench() {
        // The screen goes first, while the window, application and store it may use still exist;
        // draining then lets queued work finish before those are released.
        window->setRootViewController(nullptr);
        journeySettle();
        window.reset();
        platform::Application::setShared(nullptr);
        raw.reset();
        World::useStore(nullptr);
    }

    // Builds a new screen on each call and returns its visible cell count. The timed span covers
    // construction, layout and the main loop work that presenting the screen queues.
    std::size_t showScreen() {
        auto journey = std::make_shared<zova::ProgramJourneyViewController>(std::make_shared<platform::GridLayout>());
        journey->journeyDetails = zova::ProgramJourneyDetails{program, program->currentLevel(), 0.4f};
        window->setRootViewController(platform::NavigationController::withRoot(journey));
        window->layoutIfNeeded();
        journeySettle();
        const std::size_t cells = journey->gridView()->visibleCells().size();
        // With fewer than four cells there is no screenful, and the comparison would flatter the
        // screen.
        if (cells < 4) {
            std::fprintf(stderr, "the journey showed %zu cells\n", cells);
            std::abort();
        }
        return cells;
    }

    // The visible levels, highest first, as labels until a screenful.
    std::size_t showBaseline() {
        // Programs sit in the shared NUVProgramCollection table, so Z_ENT picks out the entity. A
        // null hidden flag counts as visible.
        Stmt levels(*raw, "SELECT l.title, l.levelMessageJourney FROM NUVProgramLevel l JOIN NUVProgramCollection p ON l.program = p.Z_PK "
                          "WHERE p.Z_ENT = 'NUVProgram' AND p.ulmarProgramID = ? AND (l.hidden IS NULL OR l.hidden = 0) ORDER BY l.displayPosition DESC");
        levels.bind(1, JourneyProgram);
        std::vector<std::string> rows;
        while (levels.row()) rows.push_back(levels.text(0) + "\n" + levels.text(1));
        if (rows.size() != static_cast<std::size_t>(JourneyLevels - JourneyLevels / 7))
            journeyFail("the plain query read " + std::to_string(rows.size()) + " levels");
        auto stack = std::make_shared<platform::StackView>();
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(20);
        // Allows 64 points a label, plus one for a label cut off at the bottom: a height of 800
        // gives 12 + 1 = 13.
        const auto fits = static_cast<std::size_t>(window->bounds().height() / 64) + 1;
        std::size_t labels = 0;
        for (const auto& text : rows) {
            if (labels >= fits) break;
            auto label = std::make_shared<platform::Label>();
            // Each text has a line break between title and message, so one line would not show it
            // all.
            label->setNumberOfLines(0);
            label->setText(text);
            stack->addArrangedSubview(label);
            ++labels;
        }
        auto host = std::make_shared<platform::ViewController>();
        stack->setFrame(window->bounds());
        host->view()->addSubview(stack);
        window->setRootViewController(platform::NavigationController::withRoot(host));
        window->layoutIfNeeded();
        // Ends with the same layout and drain as showScreen, so both timings stop at the same
        // point.
        journeySettle();
        return labels;
    }
};

// One for the process, never taken down.
JourneyBench& journeyBench() {
    static auto* shared = new JourneyBench();
    return *shared;
}

void BM_ProgramJourneyScreenBesideRawSQLiteLabels(benchmark::State& state) {
    // The flag is global to the process, so the earlier value is kept and put back for whichever
    // benchmark runs next.
    const bool endedAtOnce = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    {
        // The first call builds the fixture, here and outside the loop, so filling the store is in
        // none of the samples.
        JourneyBench& bench = journeyBench();
        std::vector<double> screenMs, baselineMs;
        std::size_t cells = 0, labels = 0;
        auto since = [](std::chrono::steady_clock::time_point start) {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        };
        // The sides swap order in each iteration, so over 10 iterations each goes first 5 times
        // and neither always profits from caches the other has warmed.
        bool screenFirst = true;
        for (auto _ : state) {
            auto runScreen = [&] {
                // The previous screen is taken down before the clock starts, so neither side pays
                // for removing the other's views.
                bench.window->setRootViewController(nullptr);
                journeySettle();
                auto start = std::chrono::steady_clock::now();
                cells = bench.showScreen();
                screenMs.push_back(since(start));
            };
            auto runBaseline = [&] {
                bench.window->setRootViewController(nullptr);
                journeySettle();
                auto start = std::chrono::steady_clock::now();
                labels = bench.showBaseline();
                baselineMs.push_back(since(start));
            };
            if (screenFirst) runScreen(), runBaseline();
            else runBaseline(), runScreen();
            screenFirst = !screenFirst;
        }
        const double baseline = journeyMedian(baselineMs);
        state.counters["journey_ms"] = journeyMedian(screenMs);
        state.counters["sqlite_labels_ms"] = baseline;
        // A ratio of two medians, not a median of ratios: 30 ms against 10 ms gives 3.
        state.counters["ratio"] = journeyMedian(screenMs) / baseline;
        // The two counts come from the last iteration and show how much each side laid out.
        state.counters["screen_cells"] = static_cast<double>(cells);
        state.counters["baseline_labels"] = static_cast<double>(labels);
    }
    platform::Animation::setEndsImmediately(endedAtOnce);
}
// The library's own time spans both sides and the clearing between them, so the comparison is in
// the counters.
BENCHMARK(BM_ProgramJourneyScreenBesideRawSQLiteLabels)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
