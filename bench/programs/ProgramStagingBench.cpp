// The staging levels list of a staged program of 48 sublevels in 8 levels: the list rebuilt from
// the stored program and a phone screenful laid out, then a search typed letter by letter
// ("Greet"), each letter filtering and laying out again; against the same 48 rows read with plain
// SQLite from the store's file, laid out as plain labels in a stack in the same window and
// filtered by a plain substring test. Both sides build their views afresh each time.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/ui/journeys/StagingProgramLevelsListViewController.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/programs/DashboardBenchRows.hpp"

namespace {

using namespace benchprograms;

// 8 levels of 6 sublevels make the 48 rows that both benchmarks check for before they go on.
constexpr int StagedLevels = 8;
constexpr int StagedSublevels = 6;
// Five letters, so each iteration filters and lays out five times after the first full layout.
constexpr const char* Typed = "Greet";
// Indexed modulo StagedSublevels, so there must be at least that many entries. Two of them contain
// "greet", which decides how many rows the search finds.
const char* const SublevelWords[] = {"Greet customers", "Window lighting", "Fitting rooms", "Greeting corner", "Clear walkways",
                                     "Entrance signage"};

void stagingSettle() {
    while (platform::RunLoop::main().drainOnce()) {
    }
}

// Both benchmarks use this window and this stored program; one goes through the objects, the other
// through the database file.
struct StagingBench {
    std::shared_ptr<platform::Application> app = std::make_shared<platform::Application>();
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<zova::NUVProgram> program;

    StagingBench() {
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        store = world().openWithLearnRecords();
        // Levels and sublevels stored in reverse position order, as a reply may list them.
        auto context = store->mainObjectContext();
        // Inserted on the main context, so the same object can be handed to the screen later
        // without another fetch.
        program = context->insert<zova::NUVProgram>();
        program->setTitle(std::string("Visual Standards"));
        program->setUlmarProgramID(60);
        program->setLearnerID(Learner);
        for (int l = StagedLevels; l >= 1; --l) {
            auto level = context->insert<zova::NUVProgramLevel>();
            level->setTitle("Level " + std::to_string(l));
            level->setDisplayPosition(l);
            level->setProgram(program);
            for (int s = StagedSublevels; s >= 1; --s) {
                auto sublevel = context->insert<zova::NUVProgramSublevel>();
                // Within a level, s runs over six successive values, so each word is used once.
                // Level 1, sublevel 6 gives (1 + 6) % 6 = 1, "Window lighting 1.6".
                sublevel->setTitle(std::string(SublevelWords[(l + s) % StagedSublevels]) + " " + std::to_string(l) + "." + std::to_string(s));
                sublevel->setDisplayPosition(s);
                sublevel->setLevel(level);
            }
        }
        // The SQLite side reads the file, so the records have to be saved and not just held in the
        // context.
        if (!context->save()) std::abort();
    }
    ~StagingBench() {
        // The screen holds the program too, so it is let go first; the fixture's own reference
        // follows, before the store is destroyed.
        window->setRootViewController(nullptr);
        stagingSettle();
        window->setHidden(true);
        window.reset();
        platform::Application::setShared(nullptr);
        program.reset();
        World::useStore(nullptr);
        stagingSettle();
    }
};

// Made on the first call, which both benchmarks place before their loops, so storing the records
// is not timed.
StagingBench& bench() {
    static StagingBench* shared = new StagingBench();
    return *shared;
}

void BM_StagingLevelsListWithSearch(benchmark::State& state) {
    auto& b = bench();
    std::size_t shown = 0;
    for (auto _ : state) {
        auto screen = std::make_shared<zova::StagingProgramLevelsListViewController>();
        b.window->setRootViewController(platform::NavigationController::withRoot(screen));
        // The order matters: the rebuild takes its rows from the program, and the reload then
        // makes the list show them.
        screen->program = b.program;
        screen->rebuildSubLevels();
        screen->listView()->reloadData();
        b.window->layoutIfNeeded();
        // Confirms that the rebuild found all 48 sublevels before any search is timed.
        if (screen->allSubLevels.size() != StagedLevels * StagedSublevels) std::abort();
        screen->searchController->setActive(true);
        std::string typed;
        for (const char* letter = Typed; *letter; ++letter) {
            typed += *letter;
            screen->searchController->searchBar()->setText(typed);
            // Called directly after the text is set, so the filter has run for this letter before
            // the layout that follows.
            screen->updateSearchResults(*screen->searchController);
            b.window->layoutIfNeeded();
        }
        // Read after the last letter, so it counts the rows left for the whole word.
        shown = screen->shownSubLevels().size();
        b.window->setRootViewController(nullptr);
        stagingSettle();
    }
    state.counters["rows_found"] = static_cast<double>(shown);
}

void BM_SameRowsOnSQLiteAsLabels(benchmark::State& state) {
    auto& b = bench();
    // The connection and the prepared statement are made once, so an iteration pays for reading
    // rows but not for opening or parsing.
    Db db(zova::NUVPersistentStore::commonDatabasePath());
    Stmt rows(db,
              "SELECT s.title, l.title FROM NUVProgramCollection s JOIN NUVProgramLevel l ON s.level = l.Z_PK "
              "WHERE s.Z_ENT = 'NUVProgramSublevel' AND l.program = ? ORDER BY l.displayPosition, s.displayPosition");
    // The object's primary key is the value that the level rows hold in their program column, so
    // the query needs no join to the program.
    const std::int64_t programKey = b.program->objectID().primaryKey;
    // Lowers byte by byte, which is enough for these ASCII titles. The unsigned char parameter
    // matters, because tolower is undefined for negative values other than EOF.
    const auto lowered = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    std::size_t shown = 0;
    for (auto _ : state) {
        std::vector<std::string> titles, texts;
        rows.bind(1, programKey);
        while (rows.row()) {
            titles.push_back(rows.text(0));
            texts.push_back(rows.text(0) + " • " + rows.text(1));
        }
        // Rewinds the statement so that the next iteration can bind and step it again.
        rows.reset();
        if (titles.size() != StagedLevels * StagedSublevels) std::abort();
        // Takes row indexes instead of texts, so the full list and each filtered list go through
        // the same code. Controller, stack and labels are new on every call.
        const auto layOut = [&](const std::vector<std::size_t>& wanted) {
            auto root = std::make_shared<platform::ViewController>();
            auto stack = std::make_shared<platform::StackView>();
            stack->setAxis(platform::LayoutAxis::Vertical);
            for (std::size_t i : wanted) {
                if (i >= 12) break;  // a phone screenful
                auto label = std::make_shared<platform::Label>();
                label->setText(texts[i]);
                label->setNumberOfLines(0);
                stack->addArrangedSubview(label);
            }
            stack->setFrame(b.window->bounds());
            root->view()->addSubview(stack);
            b.window->setRootViewController(root);
            b.window->layoutIfNeeded();
        };
        // The identity list 0 to 47 stands for no filter, as the list is before typing starts.
        std::vector<std::size_t> all(titles.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
        layOut(all);
        std::string typed;
        std::vector<std::size_t> found;
        for (const char* letter = Typed; *letter; ++letter) {
            typed += *letter;
            const std::string wanted = lowered(typed);
            // Each letter tests all 48 titles again instead of narrowing the last result. "G"
            // matches five of the six words, so 40 rows; from "Gr" on only the two "Greet" words
            // match, so 16.
            found.clear();
            for (std::size_t i = 0; i < titles.size(); ++i)
                if (lowered(titles[i]).find(wanted) != std::string::npos) found.push_back(i);
            layOut(found);
        }
        // The list is declared outside the letter loop so that the result for the full word, 16
        // rows, is still there to report.
        shown = found.size();
        b.window->setRootViewController(nullptr);
        stagingSettle();
    }
    state.counters["rows_found"] = static_cast<double>(shown);
}

// Both report rows_found, so the two times can be checked to be for searches with the same result.
BENCHMARK(BM_StagingLevelsListWithSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameRowsOnSQLiteAsLabels)->Unit(benchmark::kMillisecond);

}  // namespace
