// A program's history of 500 entries (450 task records and 50 earned program badges) in the
// store: the history items made and ordered as the program screens make them, and the history
// list laid out for a phone screenful; against the same 500 rows read with plain SQLite from the
// store's own file, ordered the same way (newest first, then by title) and laid out as plain
// labels in a stack, the same screenful. Both in the same rounds, taking turns going first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryItems.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewController.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/programs/DashboardBenchRows.hpp"
#include "bench/support/PhoneWindow.hpp"
#include "bench/support/SideBySide.hpp"

namespace {

using benchprograms::Db;
using benchprograms::Stmt;

// The 450 records and 50 badges make the 500 entries that showList and showBaseline both check
// for. The same two constants drive the filling and the checks, so a change here carries through
// to both sides.
constexpr int HistoryRecords = 450;
constexpr int HistoryBadges = 50;
constexpr std::int64_t HistoryLearner = benchprograms::Learner;
constexpr std::int64_t HistoryProgram = 7610;
constexpr std::int64_t HistoryFirstBadge = 76100;
// 2026-07-15 16:00 UTC; one entry a day before it, some on the same day.
constexpr std::int64_t HistoryNowMs = 1'784'131'200'000;
constexpr std::int64_t HistoryDayMs = 86'400'000;

// Runs the main loop until a pass finds nothing to do. There is no limit on the passes, so work
// that queues itself again each time would keep this from returning.
void historySettle() {
    while (platform::RunLoop::main().drainOnce()) {
    }
}

// The index picks the first word by i % 8 and the second by i / 8 % 8, and the number at the end
// keeps each title distinct: 10 gives "stock walk 10". Distinct titles leave no full ties in the
// ordering by date and title.
std::string historyTitle(int i) {
    static const char* const words[] = {"Safety", "walk", "stock", "count", "greeting", "visitors", "display", "refresh"};
    return std::string(words[i % 8]) + " " + words[(i / 8) % 8] + " " + std::to_string(i);
}

// Holds what both sides read: the store with its program for the history list, and a plain
// connection to the same database file for the labels. The rows are written once in the
// constructor; the rounds after that only read them and replace the window's root controller.
struct ProgramHistoryBench {
    benchsupport::PhoneWindow phone;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::unique_ptr<Db> raw;
    std::shared_ptr<zova::NUVProgram> program;
    std::int64_t programKey = 0;
    // The share of the list's time spent making and ordering the items.
    std::vector<double> itemsMs;

    ProgramHistoryBench() {
        // An empty sink drops console messages, so writing them out is no part of the timed work.
        zova::NUVConsole::setSink([](zova::NUVConsole::Level, const std::string&) {});
        // The programs benchmarks' learner and folder.
        auto& world = benchprograms::world();
        zova::registerProgramsLayouts();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // The entities go into the builder before the store is made from it. The first
        // registration that fails ends the run, since the rows filled in below need all four
        // groups.
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) || !zova::registerProgramEntities(builder) ||
            !zova::registerAchievementEntities(builder))
            std::abort();
        // The shared world lets go of its store before the database folder is deleted, and only
        // then is the new store made. In another order a store could be left working on deleted
        // files.
        benchprograms::World::useStore(nullptr);
        std::filesystem::remove_all(world.container.path() + "/Documents/Database");
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service gets a bare pointer and this object keeps ownership, which is why the
        // destructor sets it back to null before the store member goes.
        zova::NUVAchievementPersistentService::setStore(store.get());
        fill();
        // The rows were saved from a background context, so work queued on the main loop is run
        // before the main context is asked for the program.
        historySettle();
        // The result and the pointer inside it are tested separately: the query can fail, or it
        // can succeed without a match.
        auto found = store->mainObjectContext()->first<zova::NUVProgram>(zova::NUVProgram::ulmarProgramIDKey == HistoryProgram);
        if (!found || !*found) std::abort();
        program = *found;
        // Opened after the rows are saved, so the connection finds a file that already holds them.
        raw = std::make_unique<Db>(zova::NUVPersistentStore::commonDatabasePath());
        // History rows refer to their program by its row key, not by its ulmarProgramID. The key
        // is looked up once here, so the baseline's rounds don't pay for it.
        Stmt key(*raw, "SELECT Z_PK FROM NUVProgramCollection WHERE Z_ENT = 'NUVProgram' AND ulmarProgramID = ?");
        key.bind(1, HistoryProgram);
        if (!key.row()) std::abort();
        programKey = key.integer(0);
    }
    // The screen goes first and its queued work is run while the store still exists. The
    // connection and the program are released next, and the store goes last, as a member destroyed
    // after this body.
    ~ProgramHistoryBench() {
        phone.window->setRootViewController(nullptr);
        historySettle();
        raw.reset();
        program.reset();
        zova::NUVAchievementPersistentService::setStore(nullptr);
    }

    // Inserts everything in one block on a background context and saves once at the end. The block
    // has finished when performAndWait returns, so the constructor can read the rows right after.
    void fill() {
        auto context = store->newBackgroundContext();
        context->performAndWait([&] {
            auto saved = context->insert<zova::NUVProgram>();
            saved->setUlmarProgramID(HistoryProgram);
            saved->setStoreTrelbyID(std::int64_t{7});
            saved->setLearnerID(HistoryLearner);
            for (int i = 0; i < HistoryRecords; ++i) {
                auto record = context->insert<zova::NUVProgramHistory>();
                record->setTitle(historyTitle(i));
                // One record in four is left open: 0, 4, 8 and so on, 113 of the 450.
                record->setCompleted(i % 4 != 0);
                // Pairs on one day, so the title decides their order.
                record->setSortOrderDate(HistoryNowMs - (i / 2) * HistoryDayMs);
                // A completed record gets its completion date and an open one its end date, each
                // equal to the sort date, so whichever date is read gives the same order.
                if (i % 4 != 0) record->setCompletionDate(HistoryNowMs - (i / 2) * HistoryDayMs);
                else record->setEndDate(HistoryNowMs - (i / 2) * HistoryDayMs);
                saved->history().add(record);
            }
            // The program itself lists its badges by ID only. Their titles and times sit on the
            // separate metadata and user data objects inserted beside them.
            platform::Array badges;
            for (int b = 0; b < HistoryBadges; ++b) {
                const std::int64_t id = HistoryFirstBadge + b;
                auto definition = context->insert<zova::NUVAchievementBadgeMetaData>();
                definition->setBadgeID(id);
                definition->setTitle("Badge " + std::to_string(b));
                definition->setIsProgramBadge(true);
                auto badge = context->insert<zova::NUVAchievementBadgeUserData>();
                badge->setBadgeID(id);
                badge->setLearnerID(HistoryLearner);
                // Badges lie four days apart, so each falls on the day of two records: badge 3 is
                // 12 days back, as are records 24 and 25. The title must then order three entries,
                // not two.
                badge->setTimestamp(HistoryNowMs - (b * 4) * HistoryDayMs);
                badge->setMetaData(definition);
                badges.push_back(platform::Dictionary{{"badgeId", id}});
            }
            saved->setHistoryBadges(platform::Value(std::move(badges)));
            if (!context->save()) std::abort();
        });
    }

    // The layout pass comes first, then the work it queued, and only then are the cells counted.
    std::size_t shownRows(const std::shared_ptr<zova::ProgramHistoryTableViewController>& screen) {
        phone.window->layoutIfNeeded();
        historySettle();
        return screen->listView()->visibleCells().size();
    }

    // The items made and ordered, the list shown in a navigation controller and laid out.
    std::size_t showList() {
        auto screen = std::make_shared<zova::ProgramHistoryTableViewController>();
        // The clock starts after the controller is made, so this inner figure covers the making
        // and ordering of the items alone. The round's own timing covers the whole method.
        const auto start = std::chrono::steady_clock::now();
        screen->history = zova::programHistoryItems(program.get());
        itemsMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (screen->history.size() != HistoryRecords + HistoryBadges) {
            std::fprintf(stderr, "the history holds %zu items\n", screen->history.size());
            std::abort();
        }
        // The items are set before the controller enters the window, so its first layout already
        // has them.
        phone.window->setRootViewController(platform::NavigationController::withRoot(screen));
        const auto rows = shownRows(screen);
        // Too few rows means the list was not really laid out, and its time would say nothing
        // beside the labels.
        if (rows < 5) {
            std::fprintf(stderr, "the history showed %zu rows\n", rows);
            std::abort();
        }
        return rows;
    }

    // The same 500 rows from the store's file, ordered alike, as labels until a screenful.
    std::size_t showBaseline() {
        struct Row {
            std::int64_t date;
            std::string title;
        };
        std::vector<Row> rows;
        rows.reserve(HistoryRecords + HistoryBadges);
        // Both statements are prepared anew in each call, so the baseline's time includes
        // preparing them.
        Stmt records(*raw, "SELECT sortOrderDate, title FROM NUVProgramHistory WHERE program = ?");
        records.bind(1, programKey);
        while (records.row()) rows.push_back({records.integer(0), records.text(1)});
        // The badges are picked by learner and ID range. BETWEEN includes both ends, hence the
        // minus one: 76100 to 76149 is 50 badges.
        Stmt badges(*raw, "SELECT u.timestamp, m.title FROM NUVAchievementBadgeUserData u JOIN NUVAchievementBadgeMetaData m "
                          "ON u.metaData = m.Z_PK WHERE u.learnerID = ? AND u.badgeID BETWEEN ? AND ?");
        badges.bind(1, HistoryLearner).bind(2, HistoryFirstBadge).bind(3, HistoryFirstBadge + HistoryBadges - 1);
        while (badges.row()) rows.push_back({badges.integer(0), badges.text(1)});
        if (rows.size() != HistoryRecords + HistoryBadges) {
            std::fprintf(stderr, "the raw read found %zu rows\n", rows.size());
            std::abort();
        }
        // Titles compare byte by byte, capitals before small letters. On the newest day the order
        // is "Badge 0", "Safety Safety 0", "walk Safety 1".
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            return a.date != b.date ? a.date > b.date : a.title < b.title;
        });
        auto stack = std::make_shared<platform::StackView>();
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(8);
        // One label for each 44 points of height, and one more for a row cut off at the bottom: a
        // height of 880 gives 21. All 500 rows are still read and sorted first.
        const auto fits = static_cast<std::size_t>(phone.window->bounds().height() / 44) + 1;
        std::size_t labels = 0;
        for (const auto& row : rows) {
            if (labels >= fits) break;
            auto label = std::make_shared<platform::Label>();
            label->setNumberOfLines(0);
            label->setText(row.title);
            stack->addArrangedSubview(label);
            ++labels;
        }
        auto host = std::make_shared<platform::ViewController>();
        stack->setFrame(phone.window->bounds());
        host->view()->addSubview(stack);
        // Wrapped in a navigation controller like the history list, so both sides carry that cost.
        phone.window->setRootViewController(platform::NavigationController::withRoot(host));
        phone.window->layoutIfNeeded();
        historySettle();
        return labels;
    }
};

// One for the process: the store's file and the learner stay for every round.
ProgramHistoryBench& programHistoryBench() {
    // Allocated once and never deleted, so its destructor doesn't run at process exit.
    static auto* shared = new ProgramHistoryBench();
    return *shared;
}

void BM_ProgramHistoryListBesideRawSQLiteLabels(benchmark::State& state) {
    // The animation setting is global to the process, so the earlier value is kept and put back at
    // the end for benchmarks that run later.
    const bool endedAtOnce = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    {
        auto& bench = programHistoryBench();
        benchsupport::SideBySide timing;
        std::size_t rows = 0, labels = 0;
        for (auto _ : state) {
            timing.round([&] { rows = bench.showList(); }, [&] { labels = bench.showBaseline(); });
            // Emptying the window here, outside the two timed calls, means neither side starts a
            // round by taking down the last round's screen.
            bench.phone.window->setRootViewController(nullptr);
            historySettle();
        }
        timing.report(state, "history", "labels");
        // Sorts a copy and takes the element at half the size: of ten timings, the sixth smallest.
        // The fixture is shared, so repeated runs of this benchmark add to the same list.
        auto items = bench.itemsMs;
        std::sort(items.begin(), items.end());
        state.counters["items_ms"] = items.empty() ? 0 : items[items.size() / 2];
        state.counters["rows"] = static_cast<double>(rows);
        state.counters["labels"] = static_cast<double>(labels);
    }
    platform::Animation::setEndsImmediately(endedAtOnce);
}
BENCHMARK(BM_ProgramHistoryListBesideRawSQLiteLabels)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
